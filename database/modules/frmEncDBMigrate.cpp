/*
 * Runs the migration on the UI thread while a bar keeps moving. The run wraps the migration's
 * per-table callback, so each table reported advances the bar, lets Qt deliver pending timer and
 * paint events, then reaches the caller's own callback.
 */
#include "database/modules/frmEncDBMigrate.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int AnimationSteps = 20;
}

// CustomizeWindowHint without further hints drops the default title bar controls, so the window
// offers no close button during the run.
TfrmEncDBMigrate::TfrmEncDBMigrate(const TEncBase& encBase, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint), Migrate(encBase) {
    setObjectName(QStringLiteral("frmEncDBMigrate"));
    setWindowTitle(QString());
    lblTitle = new QLabel(QStringLiteral("Securing data please wait.."), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont font = lblTitle->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    lblTitle->setFont(font);
    Animation = new QProgressBar(this);
    Animation->setObjectName(QStringLiteral("Animation"));
    Animation->setRange(0, AnimationSteps);
    Animation->setValue(0);
    Animation->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(Animation);
    setMinimumWidth(360);
    Timer = new QTimer(this);
    Timer->setInterval(100);
    connect(Timer, &QTimer::timeout, this, [this] { Step(); });
}

// The modulus is one above the maximum so that the full bar is shown too: 19 goes to 20, then 20
// goes to 0.
void TfrmEncDBMigrate::Step() { Animation->setValue((Animation->value() + 1) % (AnimationSteps + 1)); }

void TfrmEncDBMigrate::MigrateTableForEncryption() {
    const auto callerOnTable = Migrate.OnTable;
    Migrate.OnTable = [this, callerOnTable](const QString& folder, const QString& table) {
        Step();
        // The timer and the repaint only get their turn here: the run holds the UI thread.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (callerOnTable)
            callerOnTable(folder, table);
    };
    show();
    raise();
    Timer->start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Gives the window a chance to paint before the first table is reported.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The destructor does the clean-up, so it also happens when the migration throws. Putting the
    // caller's callback back keeps a second run from wrapping this run's wrapper.
    struct TEnd {
        TfrmEncDBMigrate* Form;
        std::function<void(const QString&, const QString&)> OnTable;
        ~TEnd() {
            QApplication::restoreOverrideCursor();
            Form->Timer->stop();
            Form->hide();
            Form->Migrate.OnTable = OnTable;
        }
    } end{this, callerOnTable};
    Migrate.MigrateTableForEncryption();
}
