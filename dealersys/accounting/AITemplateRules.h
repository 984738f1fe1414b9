#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The rules of the posting-template editors, apart from their forms.
class TAITemplateRules {
public:
    // --- definition editor ------------------------------------------------------------------
    // The 17 element types in the order the editor offers them (codes).
    static const QStringList& ElementTypes();
    // "3.13" and "12.4" are well formed: a "." at the second position or later, a first
    // character other than "0", every other character a digit.
    static bool FieldNumberWellFormed(const QString& fieldNumber);
    // The output value an Amount definition takes from its description: the digits and the
    // first "." in order, "-" in front when the description begins or ends with "-", and "."
    // before the last two digits when there is none ("1995" gives "19.95").
    static QString AmountText(const QString& description);
    // The data formats offered for a use ("" first); empty for uses without formats.
    static QStringList DataFormats(const QString& elementType);
    // The ending positions offered after a starting position (start to 90).
    static QStringList EndPositions(const QString& startPos);
    // The ending position kept after a starting position is chosen.
    static QString AdjustedEnd(const QString& startPos, const QString& endPos);

    struct TDefinitionState {
        bool Protected = false;
        QString ElementType, DisplayDescription, RecSourceID, RecFieldNo, StartPos, EndPos, ConstantText;
    };
    struct TDefinitionControls {
        bool TemplateUse = false, Description = false, RecordSource = false, FieldNumber = false, Positions = false,
             DataFormat = false, OutputValue = false, Characteristics = false;
    };
    static TDefinitionControls DefinitionEnabled(const TDefinitionState& s);
    // Names of the enabled controls that miss a required value ("TemplateUse", "Description",
    // "FieldNumber", "EndPos", "OutputValue"), in form order.
    static QStringList DefinitionMissing(const TDefinitionState& s);

    // --- template editors -------------------------------------------------------------------
    struct TDefinition {
        int SeqNo = 0;
        QString ElementType, DisplayDescription, RecFieldNo;
    };
    // The pick list of a template item (header or detail field) for the "KPX" or "RR" editor:
    // "description|SeqNo" entries sorted by description, descriptions not empty.
    static QStringList PickList(const QString& item, bool kpx, const QList<TDefinition>& definitions);
    // The Amount1 value of the ticked SeqNos in list order, joined by "|".
    static QString JoinAmounts(const QList<int>& tickedInListOrder);
    // The SeqNos of a stored Amount1, read up to the first empty piece.
    static QList<int> SplitAmounts(const QString& amount1);
};
