#pragma once
#include <QString>
#include <QStringList>

// The stand-in's document store: one folder per bundle id under its root, holding the page
// files of one deal and "bundle.ini" (control number, files, types, document ids, last update,
// transaction status), and "Bundles.ini" mapping each control number to its bundle. File names
// must be plain names and ids letters, digits and "-"; anything else is refused, so no request
// can reach outside the store or the caller's folder. Each routine returns an empty text on
// success, else the service's message.
class TGatewireDocStore {
public:
    explicit TGatewireDocStore(const QString& root) : Root(root) {}

    struct TBundle {
        QString BundleId, ControlNo, LastUpdate, TransactionStatus;
        QStringList Files, Types, Ids;
    };

    // Copies files from folder into the bundle (a new one when bundleId is empty or unknown;
    // append adds to an existing bundle instead of replacing its pages).
    QString Save(const QString& controlNo, QString& bundleId, const QString& folder, const QStringList& files,
                 const QStringList& types, bool append, TBundle& saved);
    // Copies the bundle's pages into folder (found by bundle id, else by control number).
    QString Get(const QString& controlNo, const QString& bundleId, const QString& folder, TBundle& bundle);
    QString Delete(const QString& controlNo, const QString& bundleId);
    // An unknown control number is no error: the bundle id stays empty.
    QString Status(const QString& controlNo, const QString& bundleId, TBundle& bundle) const;
    QString UpdateTransactionStatus(const QString& controlNo, const QString& bundleId, const QString& status);

    static bool IsPlainName(const QString& name);
    static bool IsId(const QString& id);

private:
    QString BundleFolder(const QString& bundleId) const;
    QString FindBundle(const QString& controlNo, const QString& bundleId) const;
    bool Load(const QString& bundleId, TBundle& bundle) const;
    bool Store(const TBundle& bundle) const;
    QString Now() const;
    QString Root;
};
