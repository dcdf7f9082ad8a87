#pragma once
// The game's data as start-up opens it: the five archives and the tables read from the script
// archive, kept here until the subsystems that own them take them over.
#include <cstdint>
#include <string>

#include "resource/Archive.h"
#include "resource/CsvTables.h"
#include "resource/ExtraTables.h"

// Where the installer put the game, as the registry records it.
struct InstallInfo {
    std::string installPath;  // ends with a separator; file names are appended to it
    std::string pictArc;
    std::string scriptArc;
    std::string bgmArc;
    std::string voiceArc;
    std::string seArc;
    std::uint32_t installType = 0;
    std::string mediaType;
};

struct GameArchives {
    CArchive script;
    CArchive pict;
    CArchive bgm;
    CArchive se;
    CArchive voice;
};

struct StartupTables {
    VariableTable variables;
    IconTable icons;
    HighlightTable highlights;
    NamePlateTable namePlates;
    CExtraTables extras;
};

// Checks that "Script.arc" is in the install directory, opens the five archives with the game's
// key and loads the start-up tables. False after the message that ends the start-up.
bool OpenGameData(const InstallInfo& install, GameArchives* archives, StartupTables* tables);
