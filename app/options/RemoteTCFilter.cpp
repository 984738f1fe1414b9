/*
 * Converts the deal filter between its comma-separated text and a list of twenty fields, dropping
 * surplus parts and leaving absent ones empty, so a line and field number can index the list
 * directly.
 */
#include "app/options/RemoteTCFilter.h"

TRemoteTCFilter::TRemoteTCFilter() {
    for (int i = 0; i < Lines * FieldsPerLine; ++i)
        Fields << QString();
}

TRemoteTCFilter TRemoteTCFilter::Parse(const QString& text) {
    TRemoteTCFilter filter;
    const QStringList parts = text.split(QLatin1Char(','));
    for (int i = 0; i < Lines * FieldsPerLine && i < parts.size(); ++i)
        filter.Fields[i] = parts[i];
    return filter;
}

QString TRemoteTCFilter::Text() const { return Fields.join(QLatin1Char(',')); }

bool TRemoteTCFilter::Empty() const {
    // The exclude box is passed over, as the dialog writes "FALSE" there even when nothing was
    // chosen.
    for (int i = 0; i < Fields.size(); ++i)
        if (i % FieldsPerLine != fExclude && !Fields[i].isEmpty())
            return false;
    return true;
}

bool TRemoteTCFilter::AskToEdit(int stationType, const QString& text) {
    return stationType == 3 && Parse(text).Empty();
}
