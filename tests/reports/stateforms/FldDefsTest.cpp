/*
 * Exercises the binary load, save and sort of a field-definition list. Small helpers build
 * little-endian integers, doubles and fixed-width short texts and join them into whole records, so
 * the expected bytes come from the layout and not from the save code under test. The tests pass
 * such bytes through an in-memory buffer, compare the fields or the saved bytes, and feed damaged
 * input that must end in EFldDefsRead.
 */
#include <QBuffer>
#include <QtEndian>

#include "StateFormsFixture.h"
#include "reports/stateforms/FldDefs.h"

namespace {
QByteArray Int(qint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray Dbl(double v) {
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
// A short text takes 33 bytes: one for the length and 32 of room. A lengthByte of zero or more
// replaces the true length, so a test can store a wrong one. Text over 32 bytes would make the
// array grow and shift everything after it.
QByteArray Short(const QByteArray& text, char fill = '\0', int lengthByte = -1) {
    QByteArray b(33, fill);
    b[0] = char(lengthByte < 0 ? text.size() : lengthByte);
    b.replace(1, text.size(), text);
    return b;
}
// A field record built by hand from the layout.
QByteArray Record(qint32 typ, qint32 pag, const QByteArray& nam, const QByteArray& cap, double siz, double left,
                  double top, double width, double height) {
    // Six integers make 24 bytes, three short texts 99, then 5 zero bytes and five doubles of 40,
    // together 168. The name's length byte therefore sits at offset 24, which later tests rely on.
    QByteArray b = Int(typ) + Int(pag) + Int(7) + Int(8) + Int(9) + Int(10) + Short(nam) + Short(cap) + Short("") +
                   QByteArray(5, '\0') + Dbl(siz) + Dbl(left) + Dbl(top) + Dbl(width) + Dbl(height);
    return b;
}

TFldDefs LoadBytes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TFldDefs defs;
    defs.LoadFromStream(buffer);
    return defs;
}

QByteArray SaveBytes(const TFldDefs& defs) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    defs.SaveToStream(buffer);
    return buffer.data();
}

TEST(FldDefsTest, HandBuiltFileLoadsAndSavesByteForByte) {
    const QByteArray text = Record(1, 1, "OwnerName", "", 10, 72, 100, 200, 20) + Int(0) + Int(0);
    // A kid is the bare 168 bytes, while a top-level field goes on with a sub-field count, its
    // sub-fields as pairs of short texts, and a kid count.
    const QByteArray radio = Record(4, 0, "Fuel", "", 9, 0, 0, 0, 0) + Int(1) + Short("sub") + Short("Sub One") +
                             Int(2) + Record(4, 1, "Fuel", "G", 9, 72, 400, 14, 14) +
                             Record(4, 1, "Fuel", "D", 9, 120, 400, 14, 14);
    EXPECT_EQ(text.size(), 176);
    EXPECT_EQ(radio.size(), 176 + 66 + 2 * 168);
    const QByteArray file = Int(2) + text + radio;
    const TFldDefs defs = LoadBytes(file);
    ASSERT_EQ(defs.Count(), 2);
    const TFldDef& first = defs.GetFldDef(0);
    EXPECT_EQ(first.Typ(), 1);
    EXPECT_EQ(first.Nam(), "OwnerName");
    // Record writes 7, 8, 9 and 10 into neighbouring integers, so a read in the wrong order shows
    // up here.
    EXPECT_EQ(first.Tab(), 7);
    EXPECT_EQ(first.RefJdx(), 9);
    EXPECT_EQ(first.Lbx(), 10);
    EXPECT_DOUBLE_EQ(first.Bounds().Width, 200);
    const TFldDef& fuel = defs.GetFldDef(1);
    ASSERT_EQ(fuel.KidNum(), 2);
    ASSERT_EQ(fuel.SbfNum(), 1);
    EXPECT_EQ(fuel.GetSubField(0).Dsp(), "Sub One");
    EXPECT_EQ(fuel.GetKidField(1).Cap(), "D");
    EXPECT_DOUBLE_EQ(fuel.GetKidField(1).Bounds().Left, 120);
    EXPECT_EQ(SaveBytes(defs), file);
}

TEST(FldDefsTest, ShortTextsReadTheirLengthOnly) {
    // A stored length of 5 over ten letters must give ABCDE, and a stored 200 must be held to the
    // 32 bytes of room.
    struct TCase {
        const char* Name;
        QByteArray Field;
        QString Want;
    } cases[] = {{"garbage after the length", Short("ABCDEFGHIJ", 'Z', 5), "ABCDE"},
                 {"length past the room", Short(QByteArray(32, 'x'), 'Z', 200), QString(32, 'x')},
                 {"empty", Short("", 'Q'), ""}};
    for (const TCase& c : cases) {
        QByteArray rec = Record(1, 1, "", "", 0, 0, 0, 0, 0);
        rec.replace(24, 33, c.Field);
        EXPECT_EQ(LoadBytes(Int(1) + rec + Int(0) + Int(0)).GetFldDef(0).Nam(), c.Want) << c.Name;
    }
}

TEST(FldDefsTest, LongTextsKeepTheirFirst32Characters) {
    TFldDefs defs;
    TFldDef& def = defs.AddFldDef();
    def.SetNam(QString(40, 'n'));
    def.AddSubFld(QString(40, 's'), "d");
    EXPECT_EQ(def.Nam(), QString(32, 'n'));
    EXPECT_EQ(def.GetSubField(0).Nam(), QString(32, 's'));
    const QByteArray bytes = SaveBytes(defs);
    // Offset 4 skips the field count and 24 the record's integers, which lands on the stored
    // length of the name: 40 letters cut to 32.
    EXPECT_EQ(quint8(bytes.at(4 + 24)), 32);
}

TEST(FldDefsTest, DamagedFilesAreReadErrors) {
    const QByteArray good = Record(1, 1, "A", "", 0, 0, 0, 0, 0) + Int(0) + Int(0);
    // The valid bytes are 176 long. Cutting them at 168 removes only the two trailing counts, so
    // the cases can put in counts that promise more than follows.
    struct TCase {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {{"shorter than the count", QByteArray("\x01\0", 2)},
                 {"count beyond the bytes", Int(1000000) + good},
                 {"negative count", Int(-1) + good},
                 {"record cut short", Int(1) + good.left(100)},
                 {"sub-field count beyond the bytes", Int(1) + good.left(168) + Int(5) + Int(0)},
                 {"kid count beyond the bytes", Int(1) + good.left(168) + Int(0) + Int(3)},
                 {"second field missing", Int(2) + good}};
    for (const TCase& c : cases)
        EXPECT_THROW(LoadBytes(c.Bytes), EFldDefsRead) << c.Name;
    // A count of zero is a valid, empty list and no read error.
    EXPECT_EQ(LoadBytes(Int(0)).Count(), 0);
}

TEST(FldDefsTest, SortByPageThenTabWithRadioGroupsByTheirFirstKid) {
    TFldDefs defs;
    auto add = [&](const char* name, int pag, int tab) -> TFldDef& {
        TFldDef& d = defs.AddFldDef();
        d.SetNam(name);
        d.SetPag(pag);
        d.SetTab(tab);
        return d;
    };
    add("p2", 2, 1);
    TKidFld kid;
    kid.SetPag(1);
    kid.SetTab(5);
    // The group's own page and tab are 0 and would put it first; its kid's page 1, tab 5 must
    // place it between tabs 1 and 9.
    add("radio", 0, 0).AddKidFld(kid);
    add("p1t9", 1, 9);
    add("p1t1", 1, 1);
    defs.Sort();
    QStringList order;
    for (int i = 0; i < defs.Count(); ++i)
        order << defs.GetFldDef(i).Nam();
    EXPECT_EQ(order, (QStringList{"p1t1", "radio", "p1t9", "p2"}));
}
}  // namespace
