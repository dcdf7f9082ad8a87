#pragma once
// The game's data as start-up opens it: the five archives and the tables read from the script
// archive, kept here until the subsystems that own them take them over.
#include "resource/Archive.h"
#include "resource/CsvTables.h"
#include "resource/ExtraTables.h"

struct InstallInfo;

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
// key and loads the start-up tables. 1 on success; 0 after the message that ends the start-up.
int OpenGameData(const InstallInfo& install, GameArchives* archives, StartupTables* tables);
