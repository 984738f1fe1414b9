#pragma once
#include <QString>
#include <QStringList>

class TExceptionInfo;
class QWidget;

// The text of an exception report: the message (with a final "."), an empty line, then the
// blocks exception, call stack, system, loaded modules and active controls, each closed by a
// line of 100 "-". Blocks without content (no stack, no module list, no focused control) are
// left out.
class TExceptionReport {
public:
    static QString MessageText(const QString& message);
    static QStringList ExceptionBlock(const TExceptionInfo& info);
    static QStringList StackBlock(const TExceptionInfo& info);
    static QStringList SystemBlock();
    static QStringList ModulesBlock();
    // focused: the control that had the focus (may be null).
    static QStringList ActiveControlsBlock(const QWidget* focused);

    // The whole report; details=false gives the message part alone.
    static QString Build(const TExceptionInfo& info, const QWidget* focused, bool details = true);

    static const QString Separator;
};
