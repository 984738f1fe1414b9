#pragma once
#include <QString>
#include <QStringList>

// Modal results, numbered as the forms of the system compare them.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

enum class TMsgKind { Information, Warning, Error, Confirmation };

enum class TMsgButtons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore, RetryCancel };

// The one place through which code shows message boxes and asks for input. The program
// installs the widget implementation; tests install TScriptedMessages.
class TMessages {
public:
    virtual ~TMessages() = default;

    // Shows text and returns the modal result of the button pressed (mrCancel or mrNo when the
    // box is closed without a button, as the platform does).
    int MessageDlg(const QString& text, TMsgKind kind, TMsgButtons buttons, int defaultResult = mrNone,
                   const QString& caption = QString()) {
        return Show(text, kind, buttons, defaultResult, caption);
    }
    // Asks for one line of text; false when cancelled (value unchanged then).
    bool InputQuery(const QString& caption, const QString& prompt, QString& value, bool password = false) {
        return Ask(caption, prompt, value, password);
    }

    void ShowMessage(const QString& text) { MessageDlg(text, TMsgKind::Information, TMsgButtons::Ok); }
    bool Confirm(const QString& text) {
        return MessageDlg(text, TMsgKind::Confirmation, TMsgButtons::YesNo) == mrYes;
    }

    // The installed service; a widget-based one unless another was installed.
    static TMessages& Instance();
    // Installs messages (not owned) and returns the previous one; nullptr restores the default.
    static TMessages* Install(TMessages* messages);

    // The results a button set offers, in button order.
    static QList<int> Results(TMsgButtons buttons);

protected:
    virtual int Show(const QString& text, TMsgKind kind, TMsgButtons buttons, int defaultResult,
                     const QString& caption) = 0;
    virtual bool Ask(const QString& caption, const QString& prompt, QString& value, bool password) = 0;
};

// Real message boxes (QMessageBox / QInputDialog).
class TWidgetMessages : public TMessages {
protected:
    int Show(const QString& text, TMsgKind kind, TMsgButtons buttons, int defaultResult,
             const QString& caption) override;
    bool Ask(const QString& caption, const QString& prompt, QString& value, bool password) override;
};

// Test double: answers come from a queue, every text shown is recorded. A box shown with no
// queued answer takes its default result, else the first button of its set, and is counted as
// unanswered so tests can insist on scripting every box.
class TScriptedMessages : public TMessages {
public:
    struct TShown {
        QString Text;
        TMsgKind Kind;
        TMsgButtons Buttons;
        int Result;
    };

    void QueueAnswer(int result) { Answers << result; }
    void QueueInput(const QString& value) { Inputs << Input{true, value}; }
    void QueueInputCancel() { Inputs << Input{false, QString()}; }

    const QList<TShown>& Shown() const { return ShownBoxes; }
    QStringList Texts() const;
    const QStringList& Prompts() const { return PromptsAsked; }
    int Unanswered() const { return UnansweredCount; }
    int PendingAnswers() const { return Answers.size(); }
    void Clear();

protected:
    int Show(const QString& text, TMsgKind kind, TMsgButtons buttons, int defaultResult,
             const QString& caption) override;
    bool Ask(const QString& caption, const QString& prompt, QString& value, bool password) override;

private:
    struct Input {
        bool Accept;
        QString Value;
    };
    QList<int> Answers;
    QList<Input> Inputs;
    QList<TShown> ShownBoxes;
    QStringList PromptsAsked;
    int UnansweredCount = 0;
};
