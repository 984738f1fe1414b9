#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

// One string-resource library: the product texts and messages by number and the code tables
// (named, typed resources such as type "STRINGLIST", name "QZVEHTYPETBL") that the program
// reads through the routines of StringResources.h. On this system a library is a text file
// beside the program, named after the library with ".res" in place of ".DLL"
// (PlatewellSr.DLL -> PlatewellSr.res), 8-bit Latin-1, read line by line:
//
//   ; a comment (outside resources)
//   STRING 19002 1.0.0            -> string 19002 is "1.0.0" (rest of the line after one blank;
//                                    escapes \n \r \t \\ stand for line feed, CR, TAB, "\")
//   RESOURCE STRINGLIST QZVEHTYPETBL
//   P,PASSENGER                   -> the resource's bytes: every line up to the END line, each
//   T,TRUCK                          followed by CR LF, exactly as written (no escapes)
//   END RESOURCE
//
// Type and name compare without regard to case. A line that fits none of these forms outside a
// resource makes the file invalid (the load fails and says at which line).
//
// Loaded libraries get a handle above 32 and stay loaded for the run; handle 0 means "not
// loaded". Loading the same file again returns the same handle.
class TStringLibrary {
public:
    TStringLibrary() = default;

    // Reads a resource file; nothing when it is missing or invalid (why in *error).
    static std::unique_ptr<TStringLibrary> FromFile(const QString& path, QString* error = nullptr);
    static std::unique_ptr<TStringLibrary> FromText(const QByteArray& text, QString* error = nullptr);

    void AddString(int id, const QByteArray& text) { Strings.insert(id, text); }
    void AddResource(const QString& type, const QString& name, const QByteArray& bytes);

    std::optional<QByteArray> String(int id) const;
    std::optional<QByteArray> Resource(const QString& type, const QString& name) const;

    // The process-wide table of loaded libraries.
    static int Register(std::unique_ptr<TStringLibrary> library, const QString& path = QString());
    static const TStringLibrary* Find(int handle);
    static int HandleOf(const QString& path);
    // For tests: forgets every loaded library.
    static void UnloadAll();

private:
    QHash<int, QByteArray> Strings;
    QHash<QString, QByteArray> Resources; // key: TYPE + '\n' + NAME, upper case
};
