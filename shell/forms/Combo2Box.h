#pragma once
#include <QComboBox>
#include <QStringList>
#include <functional>

// A combo box that shows descriptions and keeps a lookup value per item. It holds two parallel
// lists: the shown items (display parts) and the lookup list (whole items: display text,
// Delimiter, value). Items are added with AddItem; Backspace and Delete clear the selection
// (AllowClearKey) and a key on an empty box drops the list down (AutoDropDown).
class TCombo2Box : public QComboBox {
    Q_OBJECT
public:
    explicit TCombo2Box(QWidget* parent = nullptr);

    QString Delimiter() const { return FDelimiter; }
    void SetDelimiter(const QString& value) { FDelimiter = value; }
    bool AllowClearKey() const { return FAllowClearKey; }
    void SetAllowClearKey(bool value) { FAllowClearKey = value; }
    bool AutoDropDown() const { return FAutoDropDown; }
    void SetAutoDropDown(bool value) { FAutoDropDown = value; }
    int DroppedWidth() const { return FDroppedWidth; }
    void SetDroppedWidth(int value);
    bool ExitOnTab() const { return FExitOnTab; }
    void SetExitOnTab(bool value) { FExitOnTab = value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value) { FCaseSensitive = value; }
    bool InputPresorted() const { return FInputPresorted; }
    void SetInputPresorted(bool value) { FInputPresorted = value; }
    int CacheIndex() const { return FCacheIndex; }
    // Called once, at once, to fill the items.
    void SetOnBuildList(std::function<void(TCombo2Box*)> handler);

    void AddItem(const QString& text);
    void ClearItems();
    // Clears the selection and the text; the items stay.
    void Clear();
    const QStringList& LookupList() const { return FLookup; }

    QString GetLookupValue(const QString& displayText) const;
    void SetIndexByLookupValue(const QString& value);
    // The value part of the selected item (at most 100 characters); empty when none is selected.
    QString LookupValue() const;

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showPopup() override;

private:
    QString FDelimiter = "|";
    bool FAllowClearKey = true;
    bool FAutoDropDown = true;
    int FDroppedWidth = -1;
    bool FExitOnTab = true;
    bool FCaseSensitive = true;
    bool FInputPresorted = true;
    int FCacheIndex = -1;
    QStringList FLookup;
};
