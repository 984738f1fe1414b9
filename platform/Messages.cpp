/*
 * Routes message boxes and input prompts to one installed service, or to a widget-based one when
 * none is installed. The inline calls of the base class lead to the virtual Show and Ask. The
 * widget version turns a button set into modal results, these into Qt buttons, and the pressed
 * button back into a result; long texts branch off to a scrolling dialog. The scripted version
 * answers from queues and records what was shown, using the same table of button sets.
 */
#include "platform/Messages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

namespace {
// Returns the pointer itself by reference, so that Install writes the slot Instance reads. nullptr
// stands for the widget service.
TMessages*& Installed() {
    static TMessages* messages = nullptr;
    return messages;
}

// A result without a counterpart, such as mrNone, becomes NoButton, which adds nothing when
// combined into a set.
QMessageBox::StandardButton ToButton(int result) {
    switch (result) {
    case mrOk: return QMessageBox::Ok;
    case mrCancel: return QMessageBox::Cancel;
    case mrAbort: return QMessageBox::Abort;
    case mrRetry: return QMessageBox::Retry;
    case mrIgnore: return QMessageBox::Ignore;
    case mrYes: return QMessageBox::Yes;
    case mrNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

int FromButton(int button) {
    switch (button) {
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Cancel: return mrCancel;
    case QMessageBox::Abort: return mrAbort;
    case QMessageBox::Retry: return mrRetry;
    case QMessageBox::Ignore: return mrIgnore;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    // Any other value, NoButton included, reads as a cancel.
    default: return mrCancel;
    }
}
} // namespace

TMessages& TMessages::Instance() {
    static TWidgetMessages widgets;
    return Installed() ? *Installed() : widgets;
}

TMessages* TMessages::Install(TMessages* messages) {
    // The caller can hand the returned pointer back later to undo the installation. Since messages
    // is not owned, it must live as long as it is installed.
    TMessages* previous = Installed();
    Installed() = messages;
    return previous;
}

QList<int> TMessages::Results(TMsgButtons buttons) {
    switch (buttons) {
    case TMsgButtons::Ok: return {mrOk};
    case TMsgButtons::OkCancel: return {mrOk, mrCancel};
    case TMsgButtons::YesNo: return {mrYes, mrNo};
    case TMsgButtons::YesNoCancel: return {mrYes, mrNo, mrCancel};
    case TMsgButtons::AbortRetryIgnore: return {mrAbort, mrRetry, mrIgnore};
    case TMsgButtons::RetryCancel: return {mrRetry, mrCancel};
    }
    // Reached only by a value outside the enumeration; the list is never empty, so results.first()
    // stays valid.
    return {mrOk};
}

namespace {
// Texts of more lines or characters than these are shown in a box of their own that scrolls
// and fits the screen.
constexpr int LongTextLines = 20;
constexpr int LongTextChars = 2000;

// Shows the text of a prepared box in a dialog of its own. The box is never executed here; it only
// supplies parent, title, icon and text.
int ShowLong(QMessageBox& box, const QList<int>& results, int defaultResult) {
    QDialog dialog(box.parentWidget());
    dialog.setObjectName(QStringLiteral("LongMessage"));
    dialog.setWindowTitle(box.windowTitle());
    auto* layout = new QGridLayout(&dialog);
    auto* icon = new QLabel(&dialog);
    icon->setPixmap(box.iconPixmap());
    layout->addWidget(icon, 0, 0, Qt::AlignTop);
    // Texts may break their lines with a carriage return alone, so these become line feeds for the
    // label.
    auto* label = new QLabel(QString(box.text()).replace(u'\r', u'\n'), &dialog);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Without this the label would guess the format and could take characters of the message for
    // markup.
    label->setTextFormat(Qt::PlainText);
    auto* scroll = new QScrollArea(&dialog);
    scroll->setObjectName(QStringLiteral("LongMessageText"));
    scroll->setWidget(label);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scroll, 0, 1);
    auto* buttons = new QDialogButtonBox(&dialog);
    // The answer if the dialog is closed without a button: OkCancel gives mrCancel, YesNo gives
    // mrNo, AbortRetryIgnore gives mrAbort.
    int answer = results.contains(mrNo) ? mrNo : results.contains(mrCancel) ? mrCancel : results.value(0, mrOk);
    for (int r : results) {
        QPushButton* button = buttons->addButton(QDialogButtonBox::StandardButton(int(ToButton(r))));
        // With auto-default off, Enter goes to the dialog's default button and not to whichever
        // button has the focus.
        button->setAutoDefault(false);
        if (r == defaultResult) {
            button->setDefault(true);
            button->setFocus();
        }
        // accept() only ends exec(); the result travels through answer, which is captured by
        // reference and lives until this function returns.
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &answer, r] {
            answer = r;
            dialog.accept();
        });
    }
    layout->addWidget(buttons, 1, 0, 1, 2);
    const QScreen* screen = dialog.screen() ? dialog.screen() : QApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // On a free area of 1024 by 768 the dialog opens 640 wide and at most 614 high; a shorter text
    // gives a lower dialog.
    dialog.resize(qMin(640, room.width() * 9 / 10), qMin(label->sizeHint().height() + 120, room.height() * 8 / 10));
    dialog.setMaximumSize(room.size() * 9 / 10);
    dialog.exec();
    return answer;
}
} // namespace

int TWidgetMessages::Show(const QString& text, TMsgKind kind, TMsgButtons buttons, int defaultResult,
                                const QString& caption) {
    // Above the window that takes the input: a box under a run's progress window could be
    // neither seen nor answered.
    QWidget* modal = QApplication::activeModalWidget();
    QMessageBox box(modal ? modal : QApplication::activeWindow());
    box.setText(text);
    switch (kind) {
    case TMsgKind::Information: box.setIcon(QMessageBox::Information); break;
    case TMsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case TMsgKind::Error: box.setIcon(QMessageBox::Critical); break;
    case TMsgKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    }
    box.setWindowTitle(caption.isEmpty() ? QApplication::applicationDisplayName() : caption);
    QMessageBox::StandardButtons set;
    const QList<int> results = Results(buttons);
    for (int r : results)
        set |= ToButton(r);
    box.setStandardButtons(set);
    // A default that the set does not offer is ignored, and Qt chooses.
    if (defaultResult != mrNone && results.contains(defaultResult))
        box.setDefaultButton(ToButton(defaultResult));
    // Closing the box without a button gives the set's "no" answer.
    if (results.contains(mrCancel))
        box.setEscapeButton(QMessageBox::Cancel);
    else if (results.contains(mrNo))
        box.setEscapeButton(QMessageBox::No);
    // A long text (a summary naming many deals) scrolls inside a box that fits the screen,
    // so that its buttons stay on it.
    if (text.count(u'\r') + text.count(u'\n') > LongTextLines || text.size() > LongTextChars)
        return ShowLong(box, results, defaultResult);
    const int pressed = box.exec();
    // A box with only Ok has one answer, however it was closed.
    if (results.size() == 1 && results[0] == mrOk)
        return mrOk;
    return FromButton(pressed);
}



bool TWidgetMessages::Ask(const QString& caption, const QString& prompt, QString& value, bool password) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                               password ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    // value is both the starting text and the result, so it is written only after an acceptance.
    if (ok)
        value = text;
    return ok;
}

int TScriptedMessages::Show(const QString& text, TMsgKind kind, TMsgButtons buttons, int defaultResult,
                                  const QString&) {
    int result;
    if (!Answers.isEmpty()) {
        // A queued answer is returned without a check against the button set; only the branch
        // below consults the set.
        result = Answers.takeFirst();
    } else {
        ++UnansweredCount;
        const QList<int> results = Results(buttons);
        result = (defaultResult != mrNone && results.contains(defaultResult)) ? defaultResult : results.first();
    }
    // Recorded last, because the entry holds the result too.
    ShownBoxes.append({text, kind, buttons, result});
    return result;
}

bool TScriptedMessages::Ask(const QString&, const QString& prompt, QString& value, bool) {
    // Noted before the queue is looked at, so that prompts without a queued input are listed as
    // well.
    PromptsAsked << prompt;
    if (Inputs.isEmpty()) {
        // Boxes and prompts share this count. A prompt without input behaves as cancelled and
        // leaves value alone.
        ++UnansweredCount;
        return false;
    }
    const Input input = Inputs.takeFirst();
    if (input.Accept)
        value = input.Value;
    return input.Accept;
}

QStringList TScriptedMessages::Texts() const {
    QStringList texts;
    for (const TShown& s : ShownBoxes)
        texts << s.Text;
    return texts;
}

void TScriptedMessages::Clear() {
    Answers.clear();
    Inputs.clear();
    ShownBoxes.clear();
    PromptsAsked.clear();
    UnansweredCount = 0;
}
