#pragma once
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class QWidget;

// Stands in for the clerk at modal windows (QDialog::exec, message and file boxes) while a test
// runs a call that shows them: every few milliseconds it looks at the active modal window.
// Made with an inspect function or none, it records each window as "title: text" and closes
// it; made by Answer<W>, it hands each modal W to an answer that ends it (done, a button), and
// made by AnswerNext<W>, the next modal window only.
class TModalCloser : public QObject {
    Q_OBJECT
public:
    enum TTimes { Each, Once };

    // Records and closes every modal window; inspect, when set, sees each before it closes.
    explicit TModalCloser(std::function<void(QWidget*)> inspect = {});
    // Hands the modal windows of class W to answer (a window not ready for it, such as a run
    // still going, is left for a later look by returning without ending it); other windows are
    // left open. Once stops looking after the first window answered.
    template <class W = QWidget, class F>
    static std::unique_ptr<TModalCloser> Answer(F answer, TTimes times = Each) {
        return std::unique_ptr<TModalCloser>(new TModalCloser(
            [answer](QWidget* modal) mutable { answer(*dynamic_cast<W*>(modal)); },
            [](QWidget* modal) { return dynamic_cast<W*>(modal) != nullptr; }, times));
    }
    // Hands the next modal window, which must be a W (another fails the test), to answer; one
    // the answer leaves open is then cancelled, so a fault fails the test instead of hanging it.
    // A progress window the run shows on its way is passed over: it is the run's, not the clerk's.
    template <class W, class F>
    static std::unique_ptr<TModalCloser> AnswerNext(F answer) {
        return std::unique_ptr<TModalCloser>(new TModalCloser(
            [answer](QWidget* modal) mutable {
                if (auto* window = dynamic_cast<W*>(modal))
                    answer(*window);
                else
                    Unexpected(modal);
                CancelIfOpen(modal);
            },
            [](QWidget* modal) { return dynamic_cast<W*>(modal) != nullptr || !IsProgress(modal); }, Once));
    }
    // Closes the window that is modal after ms, if any: for a call that should show none, so
    // that one shown by mistake fails the test instead of hanging it.
    static void CloseLater(int ms);
    // Cancels, as soon as it is seen, each modal window that no other closer alive takes, and
    // fails the test with it: a window shown by mistake fails instead of hanging the test,
    // and no clock decides whether a window that is answered gets its answer first.
    static std::unique_ptr<TModalCloser> Stray();
    ~TModalCloser() override;

    QStringList Seen;  // "title: text" of each window closed
    int Closed = 0;    // windows closed or handed to the answer

private:
    static bool IsProgress(QWidget* modal);
    static void Unexpected(QWidget* modal);
    static void CancelIfOpen(QWidget* modal);
    TModalCloser(std::function<void(QWidget*)> answer, std::function<bool(QWidget*)> takes, TTimes times);
    void Check();
    bool TakenByAnother(QWidget* modal) const;
    QTimer FTimer;
    bool FStray = false;
    std::function<void(QWidget*)> FAnswer;
    std::function<bool(QWidget*)> FTakes;
    TTimes FTimes = Each;
};
