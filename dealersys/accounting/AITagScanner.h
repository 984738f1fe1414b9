#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The values read from the XML replies of a posting exchange (the dialog's tag list): names
// with the scan's prefix, each with one value; a name set again keeps its place and takes the
// new value.
//
// A scan reads the reply as 8-bit (Latin-1) XML text and adds:
//  - the text content of every element: <prefix><element> = content; for the element "Echo"
//    (and for every element when the interface type is "RR") the content is also cut at blanks
//    into name=value pieces, taken in order up to the first empty piece;
//  - the attributes of the start tags "StartWIP" and "PostWIP" (of every start tag for "RR");
//  - the attributes of every empty tag;
//  - a CDATA section is scanned as XML itself with the same prefix.
// An empty reply counts as scanned; a reply that is not well-formed XML fails the scan (what it
// added before the fault stays). Nothing here throws.
class TAITagScanner {
public:
    // fresh: empty the list first; rrType: the interface type is "RR".
    bool Scan(const QByteArray& reply, const QString& prefix, bool fresh, bool rrType);

    bool IsEmpty() const { return Tags.isEmpty(); }
    void Clear() { Tags.clear(); }
    // The value stored under name ("" when none).
    QString Value(const QString& name) const;
    bool Contains(const QString& name) const;
    const QList<QPair<QString, QString>>& Values() const { return Tags; }
    void Set(const QString& name, const QString& value);

private:
    bool ScanText(const QString& text, int depth);
    void AddPieces(const QString& content);

    QList<QPair<QString, QString>> Tags;
    QString Prefix;
    bool RR = false;
};
