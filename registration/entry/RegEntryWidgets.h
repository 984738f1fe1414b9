#pragma once
#include <QHash>
#include <QString>
#include <vector>

#include "registration/entry/RegEntryBinding.h"

class QGroupBox;
class QListWidget;
class QWidget;

// The entry form's controls as the binding reads and fills them: how a part or a value goes into
// each kind of widget and comes out of it. It owns no widget; it looks the form's controls up by
// name and keeps the ones every save reads (the packed parts, the shown names and addresses)
// found once. User-interface thread only.
class TRegEntryWidgets : public TRegBoundControls {
public:
    explicit TRegEntryWidgets(const QHash<QString, QWidget*>& controls) : Controls(controls) {}

    // A part into a control: a check box "Y", a code list's code, a date yyyymmdd (empty clears
    // it), a fixed list the item of that text, an editable list or an edit that text.
    static void PutPart(QWidget* control, const QString& part);
    // A control's part, the other way round (an unchecked box "N", a date that is none empty).
    static QString PartOf(QWidget* control);
    // What SaveItem takes of an item's own control, read as TRegEntryBinding::SaveRead says
    // (no look-up: every save reads every item this way).
    static QString SavedShown(const TRegControlDef& def, QWidget* control);
    // The same, with the control's TLoader::ControlKindOf found once before.
    static QString SavedShown(const TRegControlDef& def, QWidget* control, int kind);

    // The host messages' pane under the pages, its list in list: it keeps room for
    // MessageLines lines whatever the screen (the pages above scroll instead) and grows with
    // the messages up to twice that; more scroll in the list.
    static constexpr int MessageLines = 4;
    static QGroupBox* NewMessagesPane(QWidget* parent, QListWidget*& list);
    // The deal's messages into that pane, its caption saying whether there are any.
    static void ShowMessages(QWidget* pane, QListWidget* list, const QStringList& lines);

    void Put(const QString& name, TRegPut how, const QString& value) override;
    bool BoxShown(const QString& name) const override;
    std::vector<QStringList> PackedParts() const override;
    void TakeShown(TRegFields& fields) const override;

private:
    QWidget* Control(const QString& name) const { return Controls.value(name); }

    const QHash<QString, QWidget*>& Controls;
    // How PartOf reads a control, found once per control (the casts walk the class chain).
    enum class TPartKind { Check, Map, Date, Combo, Line, None };
    static TPartKind PartKindOf(QWidget* control);
    static QString PartOf(QWidget* control, TPartKind kind);
    struct TPackedControl {
        QWidget* Control;
        TPartKind Kind;
    };
    mutable std::vector<TPackedControl> FPackedControls;  // the packed parts' controls, in the pack table's order
    // The bound controls whose shown values the record keeps (names and addresses).
    struct TShownControl {
        QWidget* Control;
        const TRegControlDef* Def;
        int Slot;  // TRegFields::ShownSlot of its column
        int Kind;  // TLoader::ControlKindOf the control
    };
    mutable std::vector<TShownControl> FShownControls;
};
