/*
 * Displays a PDF one page at a time as a picture in a scroll area and reports whether the user
 * wants it printed: Print accepts the dialog, Close rejects it. The constructor only stores the
 * file name. The first show event queues the load, which opens the document, sets the page count
 * and draws page one. From then on the page buttons change the current page and draw again through
 * ShowPage.
 */
#include "reports/stateforms/frmViewer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "platform/Messages.h"
#include "viewhub/PdfDocument.h"

TfraViewer::TfraViewer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FraViewer1"));
    m_img = new QLabel(this);
    m_img->setObjectName(QStringLiteral("Img1"));
}

// Leaves a 5 pixel border on each side, hence the 10 added to both dimensions. Scaling to the
// exact size evens out any rounding difference between the rendered picture and the computed one.
void TfraViewer::Setup(int wid, int hgt, const QImage& image) {
    m_wid = wid;
    m_hgt = hgt;
    m_image = image;
    setFixedSize(wid + 10, hgt + 10);
    m_img->setGeometry(5, 5, wid, hgt);
    m_img->setPixmap(QPixmap::fromImage(image.scaled(wid, hgt)));
}

TfrmViewer::TfrmViewer(const QString& lfn, QWidget* parent)
    : QDialog(parent), m_plb(std::make_unique<TPdfDocument>()), m_lfn(lfn) {
    setWindowTitle(QStringLiteral("PDF Viewer"));
    setObjectName(QStringLiteral("frmViewer"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    edtPage = new QLineEdit(this);
    edtOf = new QLineEdit(this);
    for (QLineEdit* edit : {edtPage, edtOf}) {
        edit->setReadOnly(true);
        edit->setMaximumWidth(50);
    }
    edtPage->setObjectName(QStringLiteral("edtPage"));
    edtOf->setObjectName(QStringLiteral("edtOf"));
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a QDialog are auto-default, so without this the Enter key would press
        // one of them.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* prev = button("btnPrev", QStringLiteral("Prev Page"));
    QPushButton* next = button("btnNext", QStringLiteral("Next Page"));
    QPushButton* close = button("btnClose", QStringLiteral("Close"));
    QPushButton* print = button("btnPrint", QStringLiteral("Print"));
    bar->addWidget(new QLabel(QStringLiteral("Page:"), this));
    bar->addWidget(edtPage);
    bar->addWidget(new QLabel(QStringLiteral("Of:"), this));
    bar->addWidget(edtOf);
    bar->addWidget(prev);
    bar->addWidget(next);
    bar->addStretch();
    bar->addWidget(print);
    bar->addWidget(close);
    layout->addLayout(bar);
    m_area = new QScrollArea(this);
    layout->addWidget(m_area, 1);
    connect(prev, &QPushButton::clicked, this, [this] { PrevPage(); });
    connect(next, &QPushButton::clicked, this, [this] { NextPage(); });
    connect(close, &QPushButton::clicked, this, [this] {
        // With a count of zero, NextPage has nowhere to go once the dialog is closing.
        m_num = 0;
        reject();
    });
    connect(print, &QPushButton::clicked, this, [this] {
        m_num = 0;
        accept();
    });
    resize(820, 900);
}

// Defined here, where TPdfDocument is a complete type, as the unique_ptr needs to delete it.
TfrmViewer::~TfrmViewer() = default;

void TfrmViewer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Show events come again whenever the window is hidden and reshown; the flag keeps the load to
    // the first one.
    if (!m_loaded) {
        m_loaded = true;
        // Loaded after the window is up, as the form posts itself a message on show.
        QTimer::singleShot(0, this, [this] {
            m_pag = 1;
            LoadPdf();
        });
    }
}

// On failure the user gets a message and no page is drawn.
bool TfrmViewer::LoadPdf() {
    QString error;
    if (!m_plb->LoadFromFile(m_lfn, error)) {
        TMessages::Instance().MessageDlg(QStringLiteral("Unable to load PDF form file: ") + m_lfn, TMsgKind::Error,
                                         TMsgButtons::Ok);
        return false;
    }
    m_num = m_plb->PageCount();
    edtOf->setText(QString::number(m_num));
    ShowPage();
    return true;
}

// Pages count from 1 here and from 0 in the document. The frame's size and the rendering
// resolution both grow with Scale, so they match: at a Scale of 1.5 a page of 612 by 792 points
// becomes 918 by 1188 pixels, rendered at 108.
void TfrmViewer::ShowPage() {
    edtPage->setText(QString::number(m_pag));
    const QSizeF size = m_plb->PageSize(m_pag - 1);
    const int wid = int(std::lround(size.width() * Scale));
    const int hgt = int(std::lround(size.height() * Scale));
    const QImage image = m_plb->RenderPage(m_pag - 1, 72 * Scale);
    if (image.isNull()) {
        TMessages::Instance().MessageDlg(QStringLiteral("Unable to Render image to stream."), TMsgKind::Error,
                                         TMsgButtons::Ok);
        return;
    }
    // The frame is created with the first page that renders and reused for later ones; the scroll
    // area owns it from setWidget on.
    if (!m_fra) {
        m_fra = new TfraViewer;
        m_area->setWidget(m_fra);
    }
    m_fra->Setup(wid, hgt, image);
}

void TfrmViewer::PrevPage() {
    if (m_pag > 1) {
        --m_pag;
        ShowPage();
    }
}

// Stops at the last page: with 3 pages, page 2 moves to 3 and page 3 stays.
void TfrmViewer::NextPage() {
    if (m_pag < m_num) {
        ++m_pag;
        ShowPage();
    }
}
