#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

class TInvDM;

// The rules of the purchase-order window's Receive page over the order lines (NivaPos, the
// module's NivaPosTbl filtered to the chosen order): the order list, whether to synchronise
// with the host, the enabling of the line controls, the checks of a received range, the
// lines' clean-up and the lines added for stock that arrived without being ordered. Stock
// received without an order is booked under the placeholder order 99999999.
class TPoReceiveRules {
public:
    static constexpr int PlaceholderPo = 99999999;

    explicit TPoReceiveRules(TInvDM& dm) : Dm(dm) {}

    // Lines with neither an expected nor a received quantity go (one transaction).
    void DeleteEmptyLines();
    // The order numbers in ascending order, the placeholder last when no line carries it.
    QStringList OrderList();
    // True when no real order has lines, or an open real-order line lacks its serial range.
    bool SyncNeeded();

    // Filters the lines to an order (bound number) and goes to its first line.
    void ChooseOrder(const QString& poNumber);
    const QString& ChosenOrder() const { return Chosen; }
    bool PlaceholderChosen() const { return Chosen == QString::number(PlaceholderPo); }
    // The order date as shown (mm/dd/yyyy): today for the placeholder while its first line
    // has none.
    QString OrderDateShown(const QDate& today);
    bool OrderHasLines();

    // What the line controls allow for the current line.
    struct TEnabling {
        bool Serials = false, Quantity = false, MarkMissing = false, CloseLine = false, DeleteItem = false,
             AddItem = false;
        QString BeginTemplate, EndTemplate;
    };
    TEnabling Enabling(bool seriesShown);
    // Some line of the chosen order carries a receipt or a forced close.
    bool SendEnabled();

    // Where the focus goes when the line is left, and where a failed check puts it.
    enum TTarget { toOther, toBegSerial, toEndSerial, toCloseLine, toDeleteItem };
    enum TFocus { fcNone, fcBegSerial, fcEndSerial, fcQuantity };
    // The checks of the current line, with the quantity as typed; false with the message of the
    // information box and the field to focus.
    bool ValidateLine(const QString& quantityText, TTarget goingTo, QString& message, TFocus& focus);

    // IvLineModFlag from the receipt and the forced close (line in edit).
    void ApplyLineModified();
    // Leaving the quantity for "&OK": the line-modified rule, the forced close cleared where it
    // cannot apply, the status cleared without a receipt. True when a set forced close was cleared.
    bool AfterQuantityForOk();
    // Leaving the line group: lines with nothing on them go; the line is posted.
    void LeaveGroup();
    // Appends a line of the chosen order for a type; shownDate is the order date as shown.
    bool AddLine(const QString& description, const QString& shownDate);
    void DeleteLine();

    // mm/dd/yyyy back to yyyymmdd (empty stays empty).
    static QString ShownDateToStored(const QString& shown);

private:
    // Locates the current line's type in the module's type table; false when unknown.
    bool LocateType();
    bool OverlapsOtherLine(const QString& begSerial, const QString& endSerial);

    TInvDM& Dm;
    QString Chosen;
};
