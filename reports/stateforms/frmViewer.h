#pragma once
#include <QDialog>
#include <QImage>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TPdfDocument;

// One rendered page, framed with a 5-point margin.
class TfraViewer : public QWidget {
public:
    explicit TfraViewer(QWidget* parent = nullptr);
    void Setup(int wid, int hgt, const QImage& image);
    const QImage& Image() const { return m_image; }

private:
    QLabel* m_img;
    int m_wid = 0, m_hgt = 0;
    QImage m_image;
};

// "PDF Viewer": shows a filled form page by page at 1.23 times its size, with "Prev Page",
// "Next Page", "Close" (closes, prints nothing) and "Print" (closes with OK; the caller prints).
// The file is loaded once the window shows.
class TfrmViewer : public QDialog {
public:
    static constexpr double Scale = 1.23;

    explicit TfrmViewer(const QString& lfn, QWidget* parent = nullptr);
    ~TfrmViewer() override;

    bool LoadPdf();
    void ShowPage();
    int Page() const { return m_pag; }
    int PageCount() const { return m_num; }
    TfraViewer* Frame() const { return m_fra; }
    void PrevPage();
    void NextPage();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<TPdfDocument> m_plb;
    QString m_lfn, m_pwd;
    int m_pag = 1, m_num = 0;
    bool m_loaded = false;
    TfraViewer* m_fra = nullptr;
    QScrollArea* m_area;
    QLineEdit* edtPage;
    QLineEdit* edtOf;
};
