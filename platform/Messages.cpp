#include "platform/Messages.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {
TMessages*& Installed() {
    static TMessages* messages = nullptr;
    return messages;
}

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
    default: return mrCancel;
    }
}
} // namespace

TMessages& TMessages::Instance() {
    static TWidgetMessages widgets;
    return Installed() ? *Installed() : widgets;
}

TMessages* TMessages::Install(TMessages* messages) {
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
    return {mrOk};
}

int TWidgetMessages::Show(const QString& text, TMsgKind kind, TMsgButtons buttons, int defaultResult,
                                const QString& caption) {
    QMessageBox box(QApplication::activeWindow());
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
    if (defaultResult != mrNone && results.contains(defaultResult))
        box.setDefaultButton(ToButton(defaultResult));
    // Closing the box without a button gives the set's "no" answer.
    if (results.contains(mrCancel))
        box.setEscapeButton(QMessageBox::Cancel);
    else if (results.contains(mrNo))
        box.setEscapeButton(QMessageBox::No);
    const int pressed = box.exec();
    if (results.size() == 1 && results[0] == mrOk)
        return mrOk;
    return FromButton(pressed);
}

bool TWidgetMessages::Ask(const QString& caption, const QString& prompt, QString& value, bool password) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, prompt,
                                               password ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    if (ok)
        value = text;
    return ok;
}

int TScriptedMessages::Show(const QString& text, TMsgKind kind, TMsgButtons buttons, int defaultResult,
                                  const QString&) {
    int result;
    if (!Answers.isEmpty()) {
        result = Answers.takeFirst();
    } else {
        ++UnansweredCount;
        const QList<int> results = Results(buttons);
        result = (defaultResult != mrNone && results.contains(defaultResult)) ? defaultResult : results.first();
    }
    ShownBoxes.append({text, kind, buttons, result});
    return result;
}

bool TScriptedMessages::Ask(const QString&, const QString& prompt, QString& value, bool) {
    PromptsAsked << prompt;
    if (Inputs.isEmpty()) {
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
