#pragma once
// The folders the programs work in, all from this one place:
//
// - the configuration base: the user's XDG configuration folder (~/.config); the editor
//   keeps its settings in a per-version folder below it (<base>/KRV/VX5/VX5_5.08);
// - the documents base: the user's XDG documents folder; the file dialogs of compositions,
//   display lists and addressing start in the per-version folder below it;
// - the program folder: the folder of the running executable (gfx/ with the digit strips
//   and tile pictures lies there);
// - the runtime folder: the user's XDG runtime folder, private to the user and emptied at
//   logout; the keypad's single-instance lock and its activation socket lie there.
//
// Each of them can be replaced: by a setter (tests) or by an environment variable
// (VX5_CONFIG_HOME, VX5_DOCUMENTS_HOME, VX5_PROGRAM_DIR, VX5_RUNTIME_HOME); a setter wins
// over the environment. Every folder is returned without a trailing '/'.

#include <QString>

struct TSystemError;

enum class eFolderKind : uint8_t {
    ConfigBase,
    DocumentsBase,
    Program,
    Runtime,
};

// The folder of the kind: the override when one is set, else the system's folder; "" when
// the system has none (no home folder).
QString BaseFolder(eFolderKind kind);

// Replaces the folder of the kind for the rest of the run; "" returns to the environment
// variable or the system's folder.
void SetFolderOverride(eFolderKind kind, const QString &folder);

// The name of the environment variable that replaces the folder of the kind.
const char *FolderEnvironmentVariable(eFolderKind kind);

// <base>/<company>/<product>/<product>_<version>: the per-version folder of a program below
// a base folder. "" when the base is "".
QString PerVersionFolder(const QString &base, const QString &company, const QString &product,
                         const QString &version);

// Path of a file in a folder: one '/' between them, whether or not the folder ends in one.
QString PathInFolder(const QString &folder, const QString &fileName);

// Creates the folder with every missing parent. True when it exists afterwards; otherwise
// `why` (when given) takes the system's reason.
bool EnsureFolder(const QString &folder, TSystemError *why = nullptr);
