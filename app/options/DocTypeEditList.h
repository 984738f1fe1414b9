#pragma once
#include <QList>
#include <QString>

#include "shell/DocTypeFile.h"

class TProfileIniFile;

// The document types of the imaging as the "Document Types" page edits them: one entry per
// document of the document-type file (TDocTypeFile), sorted by name; Save writes every entry back.
class TDocTypeEditList {
public:
    using TEntry = TDocTypeFile::TEntry;
    static inline const QString PagesLimitText = QStringLiteral("Please enter a value less than or equal to 10.");
    static inline const QString SavedText = QStringLiteral("Configuration saved successfully.");

    // Sorted by name.
    void Load(TProfileIniFile& ini);
    // Every entry at once, then the success message.
    void Save(TProfileIniFile& ini) const;

    const QList<TEntry>& Entries() const { return FEntries; }
    bool Checked(int index) const { return TDocTypeFile::IsEnabled(FEntries.value(index).Values); }
    void SetChecked(int index, bool on);
    // Leaving "Pages :": a number up to 10 is stored, a larger one refused with its message,
    // an empty text changes nothing. False when refused.
    bool SetPages(int index, const QString& text);

private:
    QList<TEntry> FEntries;
};
