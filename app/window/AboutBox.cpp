/*
 * Builds a small fixed-style dialog in code and fills it from two sources: numbered strings of a
 * resource library and a text file of credits. The constructor makes the widgets and the layout
 * first, then calls AfterConstruction for the credits and FormCreate for the labels, both of which
 * write into those widgets. A timer drives ScrollStep while the credits are loaded. ShowAsSplash
 * reuses the finished dialog as a window that does not wait for an answer.
 */
#include "app/window/AboutBox.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextStream>
#include <QVBoxLayout>

TAboutBox::TAboutBox(TModuleHandle library, const QString& programFolder, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Eastmoor Quor"));
    // CustomizeWindowHint drops the default title bar buttons, and only the title hint is added
    // back, so OK is the visible way to close the box.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgMain"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(64, 64));
    picture->setAlignment(Qt::AlignCenter);

    // Each label gets the dialog as its parent, which deletes it, and an object name by which it
    // can be found.
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    lblProductName = label("lblProductName", QStringLiteral("QZ Quor"));
    QFont big = lblProductName->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblProductName->setFont(big);
    lblVersion = label("lblVersion", QString());
    lblCopyright = label("lblCopyright", QString());
    ReleaseType = label("ReleaseType", QString());

    jvsPoweredBy = new QPlainTextEdit(this);
    jvsPoweredBy->setObjectName(QStringLiteral("jvsPoweredBy"));
    jvsPoweredBy->setReadOnly(true);
    jvsPoweredBy->setLineWrapMode(QPlainTextEdit::NoWrap);
    jvsPoweredBy->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    jvsPoweredBy->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    jvsPoweredBy->setFixedHeight(70);
    jvsPoweredBy->setFrameShape(QFrame::NoFrame);

    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBtn->setDefault(true);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);

    auto* panel = new QVBoxLayout(this);
    panel->addWidget(picture);
    panel->addWidget(lblProductName);
    panel->addWidget(lblVersion);
    panel->addWidget(lblCopyright);
    panel->addWidget(ReleaseType);
    panel->addWidget(jvsPoweredBy);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addStretch();
    panel->addLayout(buttons);
    setMinimumWidth(360);

    ScrollTimer.setInterval(60);
    connect(&ScrollTimer, &QTimer::timeout, this, &TAboutBox::ScrollStep);

    // Both calls need the widgets above. Sizing comes after them so that the texts count, and
    // centring comes last because it uses the final size: on a free area of 1920 x 1080 at 0,0, a
    // 360 x 300 box goes to 959-179, 539-149, which is 780,390.
    AfterConstruction(programFolder);
    FormCreate(library);
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TAboutBox::AfterConstruction(const QString& programFolder) {
    jvsPoweredBy->clear();
    ScrollTimer.stop();
    QFile file(programFolder + QStringLiteral("/PoweredBy.txt"));
    // Without the file the credits stay empty and the timer stays stopped.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    while (!in.atEnd())
        PoweredBy << in.readLine();
    jvsPoweredBy->setPlainText(PoweredBy.join(QLatin1Char('\n')));
    ScrollTimer.start();
}

void TAboutBox::FormCreate(TModuleHandle library) {
    // Handles up to 32 count as no library loaded, so the three labels keep their empty texts.
    if (library <= 32)
        return;
    lblVersion->setText(ResString(library, 19002, 100) + QStringLiteral(" Build: ") + ResString(library, 19007, 50));
    lblCopyright->setText(ResString(library, 19004, 100));
    ReleaseType->setText(ResString(library, 19006, 100));
}

void TAboutBox::ScrollStep() {
    QScrollBar* bar = jvsPoweredBy->verticalScrollBar();
    // The bar counts in lines, so each tick moves one line. With a maximum of 3 the values run 0,
    // 1, 2, 3, 0; when everything fits, the maximum is 0 and nothing moves.
    bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + 1);
}

void TAboutBox::ShowAsSplash() {
    OkBtn->hide();
    show();
    repaint();
    // Start-up goes on without an event loop of its own here, so the window's pending events are
    // handled now, while clicks and keys stay queued.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
