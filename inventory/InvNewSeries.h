#pragma once
#include <QString>
#include <QStringList>

class TInvDM;

// The rules of "New Inventory" (a series entered by hand) and "New Inventory Template" (a new
// inventory type with its edit masks). Checks answer with the dialog's exact message and the
// field to focus; additions are one transaction.
class TInvNewSeries {
public:
    enum TFocus { fNone, fSeries, fBegSerial, fEndSerial, fBatchCount, fDescription, fTagType };
    struct TOutcome {
        bool Ok = false;
        QString Message;
        TFocus Focus = fNone;
    };
    struct TType {
        bool Found = false;
        int SelectId = 0;
        QString TagType, TagCode, County, Description, BeginTemplate, EndTemplate;
        bool Serialized() const { return !BeginTemplate.isEmpty(); }
    };

    explicit TInvNewSeries(TInvDM& dm) : Dm(dm) {}

    // The descriptions of every inventory type.
    QStringList Descriptions();
    // The type of a description (without regard to case).
    TType TypeOf(const QString& description);
    // The dialog's own format check: the type's templates, the letter O allowed.
    static bool FormatOk(const TType& type, const QString& serial);
    // Whether "&OK" may be pressed.
    static bool Complete(const TType& type, const QString& beg, const QString& end, const QString& count);
    // Checks and adds the series with its items.
    TOutcome Add(const QString& description, const QString& beg, const QString& end, const QString& count);

    // Template dialog: the first select code from 45 to 99 no type uses; -1 when none is free.
    int ProposeSelectCode();
    static bool TemplateComplete(const QString& description, const QString& tagType, const QString& tagCode,
                                 const QString& selectCode, const QString& beginMask, const QString& endMask);
    // Ok = a new type was added (the dialog closes with OK).
    TOutcome AddTemplate(const QString& description, const QString& tagType, const QString& tagCode,
                         const QString& bucket, int selectCode, const QString& beginMask, const QString& endMask);

private:
    TInvDM& Dm;
};
