/*
 * Moves the message text of Shift-JIS scripts into a gettext PO file and back. MessageRuns lexes a
 * script and keeps its message lines. ExportPo gathers those across an archive's .txt members into
 * one UTF-8 entry per distinct text. ReadPoTranslations turns a PO file back into a Shift-JIS map
 * from text to translation. TranslateScript splices the translations into each script at the
 * lexer's byte offsets, and the import command repacks the archive with the key and compression it
 * was read with.
 */
#include "tools/ScriptTranslation.h"

#include <cstddef>
#include <cstdio>

#include "base/SjisText.h"
#include "platform/Files.h"
#include "platform/Sjis.h"
#include "resource/Archive.h"
#include "resource/ArchivePacker.h"
#include "script/ScriptLexer.h"

namespace {

// A message is any non-empty lexed line that is not a command starting with '<', does not begin
// with the two Shift-JIS bytes of 【, and is not the lone "#".
bool IsMessage(std::string_view text) {
    return !text.empty() && !text.starts_with('<') && !text.starts_with("\x81\x79") &&  // 【
           text != "#";
}

// A PO string: quoted, with backslash, quote, tab and newline escaped.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // A backslash or quote gets a backslash before it, while newline and tab are replaced
        // below; a real tab in "a<TAB>b" comes out as "a\tb" inside the quotes.
        if (c == '\\' || c == '"') out += '\\';
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + "\"";
}

// The value of a quoted PO string; null when it is not one.
std::optional<std::string> Unquoted(std::string_view quoted) {
    // The first and last characters must be quotes. After a backslash the next character is taken,
    // with n and t mapped to newline and tab, so \" gives a quote and \x gives x.
    if (quoted.size() < 2 || !quoted.starts_with('"') || !quoted.ends_with('"'))
        return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] != '\\') {
            out += quoted[i];
            continue;
        }
        // A backslash just before the closing quote has nothing to escape, so the string is
        // rejected. For example, `"ab\"` fails here at i = 4.
        if (++i + 1 >= quoted.size()) return std::nullopt;
        const char c = quoted[i];
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return out;
}

// line is the 1-based line of the entry's msgid. It stays 0 until a msgid is seen, which finish
// uses to drop the empty entry.
struct PoEntry {
    std::string id;
    std::string translation;
    bool fuzzy = false;
    int line = 0;
};

// Reads the entries of a PO file; null (with `error`) at the first line it cannot read.
std::optional<std::vector<PoEntry>> ParsePo(std::string_view po, std::string* error) {
    std::vector<PoEntry> entries;
    PoEntry entry;
    std::string* open = nullptr;  // the string that continuation lines add to
    // A "#, fuzzy" comment marks only the next msgid.
    bool fuzzyNext = false;
    int number = 0;
    // Runs at each msgid and once at the end. The header entry with its empty msgid is kept too,
    // and ReadPoTranslations skips it.
    auto finish = [&] {
        if (entry.line != 0) entries.push_back(entry);
        entry = PoEntry{};
        open = nullptr;
    };
    for (std::string_view rest = po; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        ++number;
        // CRLF files are accepted. Blank lines are skipped without closing the open string.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) continue;
        if (line.starts_with('#')) {
            if (line.starts_with("#,") && line.find("fuzzy") != std::string_view::npos)
                fuzzyNext = true;
            continue;
        }
        std::string_view value = line;
        std::string* target = open;
        // A line that is neither msgid nor msgstr continues `open`, the string last added to.
        // Before any msgid that is null, so the line fails.
        if (line.starts_with("msgid ")) {
            finish();
            entry.line = number;
            entry.fuzzy = fuzzyNext;
            fuzzyNext = false;
            target = &entry.id;
            value = line.substr(6);
        } else if (line.starts_with("msgstr ")) {
            // A msgstr before any msgid has no entry to belong to, so it is an error.
            target = entry.line != 0 ? &entry.translation : nullptr;
            value = line.substr(7);
        }
        const std::optional<std::string> text = Unquoted(value);
        if (!target || !text) {
            *error = "line " + std::to_string(number) + ": not a PO line";
            return std::nullopt;
        }
        *target += *text;
        // Later bare quoted lines add to this string, as in the header's msgstr "" followed by its
        // Content-Type line.
        open = target;
    }
    finish();
    return entries;
}

}  // namespace

// Each run keeps the line's text with its physical line and the offset and length of its bytes in
// the script; TranslateScript needs these to splice.
std::vector<MessageRun> MessageRuns(std::string_view script) {
    std::vector<MessageRun> runs;
    for (const script::ScriptLine& line : script::LexScript(script).lines) {
        if (IsMessage(line.text))
            runs.push_back({line.text, line.physicalLine, line.offset, line.length});
    }
    return runs;
}

std::string ExportPo(const std::vector<std::pair<std::string, std::string>>& scripts) {
    // Each text once, in the order it is first met, with every place it stands.
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>> places;
    for (const auto& [name, text] : scripts) {
        for (const MessageRun& run : MessageRuns(text)) {
            auto& where = places[run.text];
            if (where.empty()) order.push_back(run.text);
            where.push_back(platform::SjisToUtf8(name) + ":" + std::to_string(run.line));
        }
    }
    // The header declares UTF-8. Each msgid is the Shift-JIS text converted to UTF-8, and each
    // msgstr starts empty.
    std::string po = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
    for (const std::string& text : order) {
        po += "\n#:";
        for (const std::string& place : places[text]) po += " " + place;
        po += "\nmsgid " + Quoted(platform::SjisToUtf8(text)) + "\nmsgstr \"\"\n";
    }
    return po;
}

std::optional<std::map<std::string, std::string>> ReadPoTranslations(std::string_view po,
                                                                     std::string* error) {
    const auto entries = ParsePo(po, error);
    if (!entries) return std::nullopt;
    std::map<std::string, std::string> translations;
    for (const PoEntry& entry : *entries) {
        // Header, untranslated and fuzzy entries are skipped, so those lines keep their original
        // text.
        if (entry.id.empty() || entry.translation.empty() || entry.fuzzy) continue;
        const auto id = platform::Utf8ToSjis(entry.id);
        const auto translation = platform::Utf8ToSjis(entry.translation);
        // A translation replaces exactly one lexed line. A line break in it, or text without a
        // Shift-JIS form, fails the whole read and reports the entry's line.
        if (!id || !translation || translation->find_first_of("\r\n") != std::string::npos) {
            *error = "line " + std::to_string(entry.line) +
                     ": the text has no Shift-JIS form on one line";
            return std::nullopt;
        }
        // If a msgid appears twice, its last translation wins.
        translations[*id] = *translation;
    }
    return translations;
}

// Copies the script unchanged between translated runs; copied marks how far the script is already
// in out.
std::string TranslateScript(std::string_view script,
                            const std::map<std::string, std::string>& translations) {
    std::string out;
    std::size_t copied = 0;
    for (const MessageRun& run : MessageRuns(script)) {
        const auto found = translations.find(run.text);
        // A line cut for its length keeps its bytes: its text is not the whole of them.
        if (found == translations.end() || run.length != run.text.size()) continue;
        // With runs at offset 10 (length 4) and offset 30 (length 6), out gets bytes 0–9, a
        // translation, bytes 14–29, a translation, and then everything from byte 36.
        out.append(script.substr(copied, run.offset - copied));
        out += found->second;
        copied = run.offset + run.length;
    }
    out.append(script.substr(copied));
    return out;
}

namespace {

constexpr const char* kPoUsage =
    "script export ARCHIVE OUT.po [--key K] | script import ARCHIVE IN.po OUT.arc [--key K]";

// Reports on stderr and returns status 1, which callers return directly.
int Fail(const std::string& message) {
    std::fprintf(stderr, "vesperine-tool: script: %s\n", message.c_str());
    return 1;
}

// The operands and the archive key ("--key K", the game's own by default).
struct PoArgs {
    std::vector<std::string> operands;
    // Unless --key is given, the game's own key is used both to read and to repack.
    std::string key = CArchive::kGameKey;
};

// Operands are the arguments after the subcommand that do not start with "--". A trailing --key
// without a value counts as an unknown option, and like a wrong operand count it yields null.
std::optional<PoArgs> ParsePoArgs(const ToolArgs& args, std::size_t operands) {
    PoArgs parsed;
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--key" && i + 1 < args.size()) {
            parsed.key = args[++i];
        } else if (args[i].starts_with("--")) {
            return std::nullopt;
        } else {
            parsed.operands.push_back(args[i]);
        }
    }
    if (parsed.operands.size() != operands) return std::nullopt;
    return parsed;
}

// Matches names ending in ".txt" in any case, with at least one character before it.
bool IsScript(const std::string& name) {
    return name.size() > 4 &&
           base::EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".txt");
}

// Every member of the archive in its order; null (after the message) when it cannot be read.
std::optional<std::vector<ArchiveMember>> ReadMembers(const std::string& path,
                                                      const std::string& key, bool* compressed) {
    // The key is set before Open, and the archive's compression is reported back so the import can
    // repack it the same way.
    CArchive archive;
    archive.SetKey(key);
    if (!platform::FileExists(path) || !archive.Open(path)) {
        Fail(path + ": cannot open the archive");
        return std::nullopt;
    }
    *compressed = archive.IsCompressed();
    std::vector<ArchiveMember> members;
    // Every member is read whole, scripts or not, because the import writes them all back in this
    // order.
    for (const ArchiveEntry& entry : archive.Records()) {
        const auto data = archive.ReadEntryAll(entry);
        if (!data) {
            Fail(path + ": cannot read " + platform::SjisToUtf8(entry.name));
            return std::nullopt;
        }
        members.push_back({entry.name, *data});
    }
    return members;
}

// Copies the bytes unchanged; no encoding conversion is done.
std::string AsText(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

bool WriteBytes(const std::string& path, std::string_view bytes) {
    return platform::WriteFileAtomic(
        path, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

}  // namespace

// Exports the texts of the .txt members in archive order. ReadMembers has already printed the
// error, hence the bare 1.
int ScriptExportCommand(const ToolArgs& args) {
    const auto parsed = ParsePoArgs(args, 2);
    if (!parsed) return UsageError(kPoUsage);
    bool compressed = false;
    const auto members = ReadMembers(parsed->operands[0], parsed->key, &compressed);
    if (!members) return 1;
    std::vector<std::pair<std::string, std::string>> scripts;
    for (const ArchiveMember& member : *members) {
        if (IsScript(member.name)) scripts.emplace_back(member.name, AsText(member.data));
    }
    if (!WriteBytes(parsed->operands[1], ExportPo(scripts)))
        return Fail(parsed->operands[1] + ": cannot write");
    return 0;
}

// The PO file is read and checked before the archive is opened, so a bad translation stops the
// command before any archive work.
int ScriptImportCommand(const ToolArgs& args) {
    const auto parsed = ParsePoArgs(args, 3);
    if (!parsed) return UsageError(kPoUsage);
    const auto po = platform::ReadWholeFile(parsed->operands[1]);
    if (!po) return Fail(parsed->operands[1] + ": cannot read");
    std::string error;
    const auto translations = ReadPoTranslations(AsText(*po), &error);
    if (!translations) return Fail(parsed->operands[1] + ": " + error);
    bool compressed = false;
    auto members = ReadMembers(parsed->operands[0], parsed->key, &compressed);
    if (!members) return 1;
    // Only .txt members are rewritten; other members keep their bytes, and all keep their order.
    for (ArchiveMember& member : *members) {
        if (!IsScript(member.name)) continue;
        const std::string translated = TranslateScript(AsText(member.data), *translations);
        member.data.assign(translated.begin(), translated.end());
    }
    // Repacks with the source archive's key and compression, and writes OUT.arc through
    // WriteFileAtomic.
    const std::vector<std::uint8_t> file = PackArchive(*members, compressed, parsed->key);
    if (!WriteBytes(parsed->operands[2], {reinterpret_cast<const char*>(file.data()), file.size()}))
        return Fail(parsed->operands[2] + ": cannot write");
    return 0;
}
