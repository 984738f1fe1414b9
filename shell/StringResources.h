#pragma once
#include <QChar>
#include <QString>
#include <QStringList>

// Reading the edition's string-resource libraries (see StringLibrary.h for the files): product
// texts and messages by number, and code tables turned into list items. Every failure is told
// to the user through a plain message box of the message service and yields nothing:
//   handle 32 or below      "String resource table not initialized." (the list is left as it is)
//   string missing          "String resource %d not found."
//   code table missing      "Could not find the string resource."
//   code table empty        "No strings to load - size = 0."
//
// Code table: 8-bit text read until its end or the first byte 26 (Ctrl-Z); lines end at CR or
// LF; empty lines are skipped and text after the last line end is not taken. A line is
// "A<sep>B" (plain) or "FLAGS-A<sep>B" (flagged: the flag letter at a 1-based position says
// whether the line belongs to the list wanted, "Y" = yes). A is the text before the first
// separator, B everything after it; a line without separator has an empty A and B = the line.
// The loaders clear Items (once the handle is valid) and add, per line:
//   LoadStringListRes         mapList: B<sep>A     else A
//   LoadStringListResFlagged  the same, only lines whose flag at flagPos is "Y"
//                             (lines without flag column or with a shorter one are skipped)
//   LoadStringListResTabbed   mapList: B<TAB>A; pair: A<TAB>B; else A
//
// User-interface thread only (message boxes).

// A library handle: above 32 when loaded, 0 when not.
using TModuleHandle = int;

// Loads path + fileName, where a ".DLL" name stands for the resource file of the same base name
// with ".res". On failure shows "Unable to load " + the file's path (error box, OK) and returns 0.
TModuleHandle LoadStringLibrary(const QString& path, const QString& fileName);

// Copies string id into buffer, at most bufferSize - 1 characters; returns the number copied
// (0 on failure, buffer unchanged then).
int LoadResString(TModuleHandle handle, int id, QString& buffer, int bufferSize);
// Convenience: the string (at most maxChars characters), empty on failure (the message is shown).
QString ResString(TModuleHandle handle, int id, int maxChars = 254);

void LoadStringListRes(TModuleHandle handle, const QString& resName, const QString& resType, bool mapList,
                       QChar separator, QStringList& items);
void LoadStringListResFlagged(TModuleHandle handle, const QString& resName, const QString& resType, int flagPos,
                              bool mapList, QChar separator, QStringList& items);
void LoadStringListResTabbed(TModuleHandle handle, const QString& resName, const QString& resType, bool pair,
                             bool mapList, QChar separator, QStringList& items);
