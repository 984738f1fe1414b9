#pragma once
#include <QString>
#include <QStringList>

// The deal filter of a remote title clerk station: four lines of five fields (owner type,
// vehicle type, registration type, exclude-make "TRUE"/"FALSE", make), kept as one text of
// twenty comma-separated fields. An empty field means "any".
class TRemoteTCFilter {
public:
    static constexpr int Lines = 4;
    static constexpr int FieldsPerLine = 5;
    enum TField { fOwnerType = 0, fVehicleType, fRegType, fExclude, fMake };

    TRemoteTCFilter();
    static TRemoteTCFilter Parse(const QString& text);
    QString Text() const;

    // line 0..3
    QString Field(int line, TField field) const { return Fields.value(line * FieldsPerLine + field); }
    void SetField(int line, TField field, const QString& value) { Fields[line * FieldsPerLine + field] = value; }
    bool Exclude(int line) const { return Field(line, fExclude) == QLatin1String("TRUE"); }
    void SetExclude(int line, bool on) { SetField(line, fExclude, on ? QStringLiteral("TRUE") : QStringLiteral("FALSE")); }

    // True when no line holds a value apart from its exclude box.
    bool Empty() const;
    // Whether closing a remote title clerk station's dialog asks to edit the filter.
    static bool AskToEdit(int stationType, const QString& text);

    static inline const QString EditQuestion =
        QStringLiteral("Remote Title Clerk's should define at least one filter\r"
                       "item to work correctly. Would you like to edit the filter ?");

private:
    QStringList Fields;
};
