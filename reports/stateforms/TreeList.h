#pragma once
#include <QString>
#include <memory>
#include <vector>

// The data of a tree node: a caption and a checked flag that no longer change once the data is
// attached to a node.
class TTreeListData {
public:
    virtual ~TTreeListData() = default;
    virtual bool MatchName(const QString& name) const { return FCaption.compare(name, Qt::CaseInsensitive) == 0; }
    QString Caption() const { return FCaption; }
    bool Checked() const { return FChecked; }
    void SetCaption(const QString& value) {
        if (!FAttached)
            FCaption = value;
    }
    void SetChecked(bool value) {
        if (!FAttached)
            FChecked = value;
    }
    bool Attached() const { return FAttached; }
    void Attach() { FAttached = true; }

protected:
    bool FAttached = false;

private:
    QString FCaption;
    bool FChecked = true;
};

enum TLState { TLS_ALLOFF, TLS_MIXED, TLS_ALLON };

// A tree node owning its data and its children.
class TTreeList {
public:
    TTreeList() = default;
    explicit TTreeList(std::unique_ptr<TTreeListData> data, TTreeList* parent = nullptr);
    ~TTreeList() { Clear(); }
    TTreeList(const TTreeList&) = delete;
    TTreeList& operator=(const TTreeList&) = delete;

    TTreeListData* Data() const { return FData.get(); }
    TLState State() const { return FState; }
    TTreeList* Parent() const { return FParent; }
    int Count() const { return int(FChildren.size()); }
    TTreeList* Child(int idx) const { return FChildren.at(size_t(idx)).get(); }
    TTreeList* NewChild(std::unique_ptr<TTreeListData> data);
    int Find(const QString& name) const;
    void Clear();

private:
    std::unique_ptr<TTreeListData> FData;
    TTreeList* FParent = nullptr;
    TLState FState = TLS_ALLOFF;
    int FCheckedChildren = 0;  // a child's check no longer changes once attached
    std::vector<std::unique_ptr<TTreeList>> FChildren;
};
