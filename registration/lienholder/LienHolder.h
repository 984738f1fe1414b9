#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

// One lienholder of a search of the lienholder service.
class TLienHolder {
public:
    explicit TLienHolder(int id) : FID(id) {}

    int ID() const { return FID; }
    void SetID(int value) { FID = value; }
    QString Code, Company, Address, City, State, Zip, ELT;

private:
    int FID;
};

// The results of a search: owns its lienholders; each one added or inserted gets the next id.
class TLienHolderList {
public:
    int Add(std::unique_ptr<TLienHolder> item);
    void Insert(int position, std::unique_ptr<TLienHolder> item);
    void Delete(int position);
    void Clear();
    TLienHolder* GetLienHolder(int position) const;
    int Count() const { return int(Items.size()); }
    int NextID() const { return FNextID; }
    // A new lienholder carrying the next id (not yet in the list).
    std::unique_ptr<TLienHolder> NewLienHolder() const { return std::make_unique<TLienHolder>(FNextID); }

private:
    std::vector<std::unique_ptr<TLienHolder>> Items;
    int FNextID = 1;
};

// The search grid's data source over a list it does not own: columns ID, Code, LienHolder,
// Address, City, ST, Zip, Elt. Read-only for the user; Reset tells the grid the list changed.
class TLienHolderDataSource : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TLienHolderDataSource(TLienHolderList& list, QObject* parent = nullptr);

    void DataChanged();
    bool Modified() const { return FModified; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TLienHolderList& List;
    bool FModified = false;
};
