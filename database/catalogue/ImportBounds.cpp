#include "database/catalogue/ImportBounds.h"

std::optional<QString> TImportBounds::ValueBreach(TFieldType type, const QString& name, qsizetype length) {
    if (type != TFieldType::Memo || length <= MemoChars)
        return std::nullopt;
    return QStringLiteral("%1 holds %2 characters, more than the %3 an imported memo value may hold")
        .arg(name)
        .arg(length)
        .arg(MemoChars);
}

namespace {
std::optional<QString> FirstBreach(TDataSet& row, const std::vector<int>& fields, bool all) {
    const int count = all ? row.FieldCount() : int(fields.size());
    for (int i = 0; i < count; ++i) {
        TField& field = row.Fields(all ? i : fields[size_t(i)]);
        if (field.DataType() != TFieldType::Memo)
            continue;
        const auto why = TImportBounds::ValueBreach(TFieldType::Memo, field.FieldName(), field.AsString().size());
        if (!why)
            continue;
        const TField* control = row.FindField(u"Control");
        const QString deal = control ? control->AsString().trimmed().left(20) : QString();
        return deal.isEmpty() ? *why : QStringLiteral("Deal %1: %2").arg(deal, *why);
    }
    return std::nullopt;
}
} // namespace

std::optional<QString> TImportBounds::Breach(TDataSet& row) {
    if (row.State() != TDataSetState::Edit && row.State() != TDataSetState::Insert)
        return std::nullopt;
    return FirstBreach(row, row.AssignedFields(), false);
}

std::optional<QString> TImportBounds::StoredBreach(TDataSet& row) {
    if (!row.Active() || row.IsEmpty())
        return std::nullopt;
    return FirstBreach(row, {}, true);
}

TImportBoundGuard::TImportBoundGuard(TDataSet& table) : Table(table), Previous(table.Events.BeforePost) {
    Table.Events.BeforePost = [this](TDataSet& ds) {
        if (Previous)
            Previous(ds);
        if (const auto why = TImportBounds::Breach(ds)) {
            if (Count++ == 0)
                First = *why;
            throw EImportBoundError(*why);
        }
    };
}

TImportBoundGuard::~TImportBoundGuard() { Table.Events.BeforePost = Previous; }
