/*
 * Carries values both ways between the tests and the rules: Record turns named fields into request
 * text and Reply parses answer text into a row, each by a record type that picks the field names.
 */
#pragma once
#include <gtest/gtest.h>

#include <QMap>
#include <QString>

#include "external/statehost/StateHostRules.h"
#include "hostlink/MapHostRow.h"
#include "hostlink/Parse.h"

// Records for the state-host rules, built and read as the host link builds and reads them.
inline TMapHostRow Row(int type) { return TMapHostRow(THostFieldTables::FieldNames(type)); }

inline QByteArray Record(int type, const QMap<QString, QString>& values) {
    TMapHostRow row = Row(type);
    for (auto it = values.begin(); it != values.end(); ++it)
        row.SetText(it.key(), it.value());
    QString text;
    EXPECT_TRUE(TParse::HublinkBuildOutgoing(&row, nullptr, text, type));
    return text.toLatin1();
}

inline TMapHostRow Reply(const TStateHostRules::TAnswer& answer, int type) {
    // ASSERT works only in functions returning void, so a wrong kind is recorded as a failure and
    // the text is still parsed.
    EXPECT_EQ(answer.Kind, TStateHostRules::Reply) << answer.Text.constData();
    TMapHostRow row = Row(type);
    TParse::HublinkParseIncoming(&row, nullptr, QString::fromLatin1(answer.Text), type);
    return row;
}
