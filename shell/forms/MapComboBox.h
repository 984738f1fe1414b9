#pragma once
#include <QComboBox>
#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>

// A list of descriptions whose items also carry a short code: each item is the display text,
// the Delimiter ("|") and the code (an item without delimiter is its own display text and
// code). The list shows the display parts; the record stores the code. With MapList off it is a
// plain combo box of texts. Backspace and Delete clear the selection (AllowClearKey); a key on
// an empty box drops the list down (AutoDropDown). Change() fires when the selection changes.
// A code set by SetComboValue that no item has is kept (UnmatchedCode) until the selection
// changes, so a record's code is not lost by loading and saving it unchanged.
class TMapComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TMapComboBox(QWidget* parent = nullptr);

    QString Delimiter() const { return FDelimiter; }
    void SetDelimiter(const QString& value);
    bool AllowClearKey() const { return FAllowClearKey; }
    void SetAllowClearKey(bool value) { FAllowClearKey = value; }
    bool AutoDropDown() const { return FAutoDropDown; }
    void SetAutoDropDown(bool value) { FAutoDropDown = value; }
    int DroppedWidth() const { return FDroppedWidth; }
    void SetDroppedWidth(int value);
    bool ExitOnTab() const { return FExitOnTab; }
    void SetExitOnTab(bool value) { FExitOnTab = value; }
    bool MapList() const { return FMapList; }
    void SetMapList(bool value);
    bool DisplayMappedCode() const { return FDisplayMappedCode; }
    void SetDisplayMappedCode(bool value);
    int CacheIndex() const { return FCacheIndex; }
    // Called once, at once, to fill the items.
    void SetOnBuildList(std::function<void(TMapComboBox*)> handler);

    // The control's text: the whole selected item (or the typed text when editable).
    QString Text() const { return currentText(); }
    QString DisplayText() const;
    void SetDisplayText(const QString& value);
    QString GetComboValue(const QString& displayText) const;
    void SetComboValue(const QString& code);
    void DeleteComboValue(const QString& code);
    // Clears the selection and the text; the items stay.
    void Clear();
    void ClearSelection() { Clear(); }
    // The code last given to SetComboValue when no item had it; empty once the selection changes.
    QString UnmatchedCode() const { return FUnmatchedCode; }
    // The code the control stands for: the shown item's code, or the kept unmatched code.
    QString CurrentCode() const;

    static void GetItemParts(const QComboBox* combo, int index, QString& display, QString& code,
                             const QString& delimiter = "|");
    static int FindItem(const QComboBox* combo, const QString& display, const QString& code,
                        const QString& delimiter = "|");
    // Splits one item text into its display part and code.
    static void SplitItem(const QString& item, const QString& delimiter, QString& display, QString& code);

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showPopup() override;

private:
    void IndexChanged(int index);
    void ShowDisplayPart(int index);
    // Codes by display part and item positions by code, first item winning, as the scans of
    // GetComboValue and SetComboValue find them; made again after any change of the items.
    void BuildLookups() const;
    void WatchModel(QAbstractItemModel* items) const;
    void ForgetLookups() const { FLookupsValid = false; }

    mutable QHash<QString, QString> FCodeByDisplay;
    mutable QHash<QString, int> FIndexByCode;
    mutable QStringList FCodeOfIndex;  // CurrentCode of each item, by place
    mutable bool FLookupsValid = false;
    mutable QPointer<QAbstractItemModel> FLookupsModel;
    mutable QList<QMetaObject::Connection> FLookupsConnections;

    QString FDelimiter = "|";
    bool FAllowClearKey = true;
    bool FAutoDropDown = true;
    int FDroppedWidth = -1;
    bool FExitOnTab = true;
    bool FMapList = true;
    bool FDisplayMappedCode = false;
    int FCacheIndex = -1;
    QString FUnmatchedCode;
    bool FSettingValue = false;
};
