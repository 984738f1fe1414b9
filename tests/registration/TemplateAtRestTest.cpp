// The owners' numbers of a deal saved as a template are kept enciphered in the template, as the
// deal table keeps them, and a deal made from the template gets them back in clear.
#include "RegEntryFixture.h"
#include "common/AtRest.h"
#include "database/crypto/EncBase.h"

namespace {

class TTemplateAtRest : public TRegEntryTest {};

TEST_F(TTemplateAtRest, ATemplateKeepsTheOwnersNumbersEncipheredAndADealFromItGetsThemBack) {
    // These are the same three numbers the deal below is given. They must stay equal, or the byte
    // searches would look for values that were never stored.
    const QStringList secrets{"987654321", "123456789", "555443333"};
    Deal("A0000001", {{"OwnNames", "2"},
                      {"Own1Type", "L"},
                      {"Own1LastName", "SMITH"},
                      {"Own1ID", "987654321"},
                      {"Own2Type", "I"},
                      {"Own2LastName", "ROE"},
                      {"Own2ID", "123456789"},
                      {"LeaseNames", "1"},
                      {"LeaseName", "FLEETCO"},
                      {"Lease1ID", "555443333"}});
    TfrmRegEntry& form = Open({"A0000001"});
    // Queued before the save, which asks for the name. It is typed in lower case, while the
    // queries look for 'FLEET'.
    Messages.QueueInput("fleet");
    form.SaveAsTemplate();

    TQuery q;
    q.SetDatabase(&CompanyDb());
    q.SetSQL("SELECT d.FieldName, d.DefaultValue FROM QzDefault d JOIN QzDfTmpl t ON t.Id = d.TemplateId "
             "WHERE t.Description = 'FLEET'");
    q.Open();
    QMap<QString, QString> stored;
    int templateId = 0;
    // Names are put in upper case so that the lookups below do not depend on how the template
    // spells its fields.
    for (q.First(); !q.Eof(); q.Next())
        stored[q.FieldByName(u"FieldName").AsString().toUpper()] = q.FieldByName(u"DefaultValue").AsString();
    q.Close();
    templateId = CompanyDb().SelectValue("SELECT Id FROM QzDfTmpl WHERE Description = 'FLEET'").toInt();
    // A missing template reads as id 0, and the second half of the test would then run without
    // one.
    ASSERT_GT(templateId, 0);
    for (const char* field : {"OWN1ID", "OWN2ID", "LEASE1ID"}) {
        ASSERT_TRUE(stored.contains(field)) << field << " is part of the template";
        EXPECT_TRUE(TEncBase::IsStoredForm(stored.value(field)))
            << field << " " << qPrintable(stored.value(field));
    }
    EXPECT_EQ(stored.value("OWN1LASTNAME"), "SMITH") << "other values stay plain";
    // This searches the database's bytes instead of querying it, so a clear copy in the deal's own
    // row would count as well as one in the template.
    EXPECT_EQ(AtRest::InClear(AtRest::DatabaseBytes(CompanyPath), secrets), "");

    // A deal made from the template, as New does it.
    TRegDataModule& dm = Module();
    TRegRecord::InitRegRecord(dm.RegTbl, dm.RegtTbl2, "A0000002", templateId, 0, 0);
    // Column returns the clear number while the last check finds none in the database, so the new
    // row is enciphered again and deciphered only on reading.
    EXPECT_EQ(Column("A0000002", "Own1ID"), "987654321");
    EXPECT_EQ(Column("A0000002", "Own2ID"), "123456789");
    EXPECT_EQ(Column("A0000002", "Lease1ID"), "555443333");
    EXPECT_EQ(Column("A0000002", "Own1LastName"), "SMITH");
    EXPECT_EQ(AtRest::InClear(AtRest::DatabaseBytes(CompanyPath), secrets), "");
}

} // namespace
