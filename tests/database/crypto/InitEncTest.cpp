/*
 * Checks how a table name or an SQL text is matched to a family of columns, and what is attached
 * for it. Two parameterised suites feed name and query texts to the lookups and compare the answer
 * with the list that FieldsOf gives for the expected family. The fixture tests after them use a
 * live object: it hands its cipher and a column list to a table, can be installed as the shared
 * instance, and takes itself out when destroyed. The last test fixes the form of a list entry, a
 * column name followed by a kind letter.
 */
#include "common/TempRoot.h"
#include "database/crypto/InitEnc.h"

namespace {

// None is the expected answer for a text that belongs to no family; FieldsOf turns it into an
// empty list.
enum class TFamilyKind { None, Registration, Companion, Inquiry, Owner, QADebitFee };

// Hands out references, so the empty list for None is static: a local one would be gone by the
// time the caller compares it.
const QStringList& FieldsOf(TFamilyKind kind) {
    static const QStringList none;
    switch (kind) {
    case TFamilyKind::Registration: return TInitEnc::RegistrationFields();
    case TFamilyKind::Companion: return TInitEnc::CompanionFields();
    case TFamilyKind::Inquiry: return TInitEnc::InquiryFields();
    case TFamilyKind::Owner: return TInitEnc::OwnerFields();
    case TFamilyKind::QADebitFee: return TInitEnc::QADebitFeeFields();
    case TFamilyKind::None: break;
    }
    return none;
}

// Behaviour ends up in the GoogleTest test name, so it must be unique within its suite and hold
// nothing but letters, digits and underscores.
struct TMatchCase {
    const char* Behaviour;
    const char* Text;
    TFamilyKind Family;
};

class TableFamily : public TTempRootTest, public ::testing::WithParamInterface<TMatchCase> {};

TEST_P(TableFamily, TableNameGetsItsFamilyList) {
    // Whole lists are compared, so the order of the entries counts as well as their names.
    EXPECT_EQ(TInitEnc::ColumnListForTable(QString::fromLatin1(GetParam().Text)), FieldsOf(GetParam().Family));
}

// Case, outer blanks and a .db extension make no difference: "qzregt.db" and "QzRegt" get the same
// list. Another extension does, so "QzRegt.txt" belongs to no family, and a name of blanks alone
// gets the empty list.
INSTANTIATE_TEST_SUITE_P(
    Names, TableFamily,
    ::testing::Values(TMatchCase{"registration_without_extension", "QzRegt", TFamilyKind::Registration},
                      TMatchCase{"registration_any_case", "qzregt.db", TFamilyKind::Registration},
                      TMatchCase{"communication_copy", "QzRegtCm", TFamilyKind::Registration},
                      TMatchCase{"purge_copy", "QZREGTPG.DB", TFamilyKind::Registration},
                      TMatchCase{"import_copy_with_blanks", "  QzRegImport  ", TFamilyKind::Registration},
                      TMatchCase{"companion", "QzRegt2.db", TFamilyKind::Companion},
                      TMatchCase{"companion_comm", "QzRegt2Cm", TFamilyKind::Companion},
                      TMatchCase{"companion_import", "QzReg2Import", TFamilyKind::Companion},
                      TMatchCase{"inquiry", "QzInq", TFamilyKind::Inquiry},
                      TMatchCase{"inquiry_archive", "QzInqArc.DB", TFamilyKind::Inquiry},
                      TMatchCase{"inquiry_registration", "qzinqreg", TFamilyKind::Inquiry},
                      TMatchCase{"owner", "QzOwner", TFamilyKind::Owner},
                      TMatchCase{"qa_debit_fee", "QzQADebitFee.db", TFamilyKind::QADebitFee},
                      TMatchCase{"other_table", "QzLienhd", TFamilyKind::None},
                      TMatchCase{"empty_name", "   ", TFamilyKind::None},
                      TMatchCase{"other_extension", "QzRegt.txt", TFamilyKind::None}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

class QueryFamily : public TTempRootTest, public ::testing::WithParamInterface<TMatchCase> {};

// The order in which families are tried decides, not the position in the text: "select * from
// QzInq, QzRegt" gives Registration although QzInq stands first. QzRegt2Cm also contains the
// letters QzRegt, so the companion names must win over the shorter registration name.
TEST_P(QueryFamily, SqlTextGetsTheFirstFamilyItNames) {
    EXPECT_EQ(TInitEnc::ColumnListForQuery(QString::fromLatin1(GetParam().Text)), FieldsOf(GetParam().Family));
}

INSTANTIATE_TEST_SUITE_P(
    Sql, QueryFamily,
    ::testing::Values(TMatchCase{"registration_table", "select * from QzRegt where Control = ?", TFamilyKind::Registration},
                      TMatchCase{"extension_removed", "SELECT * FROM qzregt.db", TFamilyKind::Registration},
                      TMatchCase{"companion_comm_before_registration", "select * from QzRegt2Cm", TFamilyKind::Companion},
                      TMatchCase{"work_copy", "select Control from QzRegtTableCopy", TFamilyKind::Registration},
                      TMatchCase{"registration_before_inquiry", "select * from QzInq, QzRegt", TFamilyKind::Registration},
                      TMatchCase{"inquiry", "SELECT Reference FROM QzInqArc", TFamilyKind::Inquiry},
                      TMatchCase{"owner", "select * from QzOwner order by LastName", TFamilyKind::Owner},
                      TMatchCase{"qa_debit_fee", "select * from QzQADebitFee", TFamilyKind::QADebitFee},
                      TMatchCase{"other", "select * from QzLienhd", TFamilyKind::None},
                      TMatchCase{"empty", "", TFamilyKind::None}),
    [](const auto& info) { return std::string(info.param.Behaviour); });

class InitEncTest : public TTempRootTest {};

TEST_F(InitEncTest, HandshakeAttachesTheSharedCipherOnlyForAFamily) {
    TInitEnc init(QStringLiteral("ABCDEF0123456789"));
    const TEncAttachment reg = init.SetEncBaseForTable(QStringLiteral("QzRegt"));
    // The attachment points at the cipher inside init itself, not at a copy, so init has to
    // outlive what it hands out.
    EXPECT_EQ(reg.EncBase, &init.EncBase());
    EXPECT_EQ(reg.EncryptFields, TInitEnc::RegistrationFields());
    // A table outside the families gets neither cipher nor columns.
    const TEncAttachment lien = init.SetEncBaseForTable(QStringLiteral("QzLienhd"));
    EXPECT_FALSE(lien.HasCipher());
    EXPECT_TRUE(lien.EncryptFields.isEmpty());
    EXPECT_EQ(init.SetEncBaseForQuery(QStringLiteral("select * from QzInq")).EncBase, &init.EncBase());
    EXPECT_EQ(init.EncBase().EncryptKey(), QStringLiteral("ABCDEF0123456789"));
}

TEST_F(InitEncTest, InstallReturnsThePreviousAndDestructionUninstalls) {
    // Takes out whatever instance is in place, so that the nullptr expected from the next Install
    // holds; the last line of the test puts it back.
    const auto previous = TInitEnc::Install(nullptr);
    {
        TInitEnc init(QStringLiteral("K"));
        EXPECT_EQ(TInitEnc::Install(&init), nullptr);
        EXPECT_EQ(TInitEnc::Instance(), &init);
    }
    // Nothing uninstalled init by hand, so the null here comes from its destructor. Without that
    // the shared pointer would refer to a dead object.
    EXPECT_EQ(TInitEnc::Instance(), nullptr);
    TInitEnc::Install(previous);
}

TEST_F(InitEncTest, ListEntriesMatchColumnsWithoutRegardToCase) {
    EXPECT_TRUE(TInitEnc::ListHas(TInitEnc::RegistrationFields(), QStringLiteral("Own2ID")));
    EXPECT_TRUE(TInitEnc::ListHas(TInitEnc::RegistrationFields(), QStringLiteral("LEASE1ID")));
    EXPECT_FALSE(TInitEnc::ListHas(TInitEnc::RegistrationFields(), QStringLiteral("Own1LastName")));
    // An entry is split at the equals sign: "InsEffDate=D" gives the column InsEffDate and the
    // kind D.
    EXPECT_EQ(TInitEnc::EntryName(QStringLiteral("InsEffDate=D")), QStringLiteral("InsEffDate"));
    EXPECT_EQ(TInitEnc::EntryKind(QStringLiteral("InsEffDate=D")), QLatin1Char('D'));
    EXPECT_EQ(TInitEnc::EntryKind(QStringLiteral("Own1ID=S")), QLatin1Char('S'));
}

} // namespace
