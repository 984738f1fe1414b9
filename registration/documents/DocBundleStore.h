#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class TDataSet;
class TDocPages;

// Where a deal's document pages live and how they reach the document-image service: one base64
// page file per page in ImageData/<control number>/, with "<control number>.ini" naming each
// file's document id and type, ImageData.Ini with the deal's bundle id and the time of its last
// save or load, and the service's bundle (TDOCIMAGINGParams). The deal row keeps the bundle id in
// MarlowL2 and the document status in VehRecallInd.
//
// A control number becomes a folder or an ini section only when it is a plain name; file names
// the service returns are read only when plain names (others are skipped and logged). Service
// calls and every step that touches the table, the ini files or the strip run through OnUi;
// reading and decoding page files may run on the caller's thread.
class TDocBundleStore {
public:
    struct TContext {
        QString ImageDataPath;     // folder holding one folder per control number (trailing "/")
        QString ImageDataIniFile;  // ImageData.Ini
        QString Format = QStringLiteral("JPEG");
        int Quality = 70;
        int Dpi = 200;
        bool SaveToFile = false;   // also write plain "Img" copies
        TDataSet* RegTbl = nullptr;
        std::function<void(int)> UpdateDocumentStatus;
        std::function<bool()> Closing;
        // Runs a step on the user-interface thread and waits for it; false when the hand-over was
        // cancelled (the form is closing) and the step did not run. Empty: runs it here.
        std::function<bool(const std::function<void()>&)> OnUi;
        std::function<void(const QString&)> Log;
    };

    explicit TDocBundleStore(TContext context) : Ctx(std::move(context)) {}

    static bool IsPlainName(const QString& name);
    static QString UnsafeControlMessage(const QString& control);
    QString ControlFolder(const QString& control) const { return Ctx.ImageDataPath + control + QLatin1Char('/'); }
    QString ControlIniFile(const QString& control) const { return ControlFolder(control) + control + QStringLiteral(".ini"); }
    // Page files of the control's folder in the storage format.
    QStringList LocalFiles(const QString& control) const;

    // The deal's bundle into pages (replacing them). False when the load stopped because the form
    // is closing. bundleId receives the bundle id found (empty when the deal has none).
    bool LoadBundle(const QString& control, TDocPages& pages, QString& bundleId);
    // Whether the local copy saved at savedAt is current against the service's status.
    bool IsLocalCopyCurrent(const QString& control, const QDateTime& savedAt);
    static bool LocalCopyCurrent(const QString& serviceTime, const QString& serviceCount, const QDateTime& savedAt,
                                 int localFiles);
    static QDateTime ServiceTime(const QString& text);

    // Writes the page files and saves the bundle at the service (the old bundle is deleted
    // first). True on success; error holds the message otherwise. On a failed save after the old
    // bundle was deleted, the dead bundle id is cleared everywhere (bundleId too).
    bool Save(const QString& control, TDocPages& pages, QString& bundleId, QString& error);
    // Builds the request texts of a save: "A.JPEG,B.JPEG" and "A,B,".
    static void SaveRequest(const TDocPages& pages, QString& fileNames, QString& documentTypes);
    // Removes a page's file and its section of the control's ini file.
    void DeletePageFile(const QString& control, const QString& fileName);
    // Deletes the bundle at the service and every local trace of it (folder, MarlowL2, ImageData.Ini
    // section); then empties VehRecallInd. False with error when refused or the service failed.
    bool DeleteDealDocuments(const QString& control, const QString& bundleId, QString& error);

    // Writes columns of the deal's row (located by Control) in one transaction.
    bool SetDealColumns(const QString& control, const QList<QPair<QString, QString>>& values);
    QString DealColumn(const QString& control, const QString& column);

    static QString DateTimeText(const QDateTime& at) { return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

private:
    bool OnUi(const std::function<void()>& step);
    bool Closing() const { return Ctx.Closing && Ctx.Closing(); }
    void Log(const QString& line) const;
    QImage ReadPage(const QString& path) const;
    void WriteBundleIni(const QString& control, const QString& bundleId);

    TContext Ctx;
};
