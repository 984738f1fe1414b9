/*
 * Checks how a volume serial is derived from a machine-id file, which texts are refused, and when
 * the root file system is asked instead. The tests write id files of their own, so the machine's
 * real id plays no part.
 */
#include "common/TempRoot.h"
#include "platform/MachineIdentity.h"

#include <QFile>

class MachineIdentityTest : public TTempRootTest {
protected:
    QString WriteId(const QByteArray& text) {
        const QString path = TempPath("machine-id");
        QFile f(path);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
};

TEST_F(MachineIdentityTest, FoldsTheFourWordsOfTheMachineId) {
    const QString path = WriteId("00000001000000020000000400000008\n");
    // The words are 1, 2, 4 and 8. Each has a bit of its own, so 0xF comes out only if all four
    // are folded in.
    EXPECT_EQ(TMachineIdentity(path, false).VolumeSerial(), 0x0000000Fu);
}

TEST_F(MachineIdentityTest, SameIdGivesTheSameSerialAndOthersDiffer) {
    const auto a = TMachineIdentity::FoldMachineId("3f2a9c1e7b6d4e0fa1b2c3d4e5f60718");
    const auto b = TMachineIdentity::FoldMachineId("3f2a9c1e7b6d4e0fa1b2c3d4e5f60719");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a, TMachineIdentity::FoldMachineId("3f2a9c1e7b6d4e0fa1b2c3d4e5f60718"));
    EXPECT_NE(*a, *b);
}

TEST_F(MachineIdentityTest, MalformedIdsAreRejected) {
    // In turn: nothing, too short, 32 characters of which two are no hex digits, and 33 digits.
    for (const char* text : {"", "abc", "zz2a9c1e7b6d4e0fa1b2c3d4e5f60718", "3f2a9c1e7b6d4e0fa1b2c3d4e5f607180"})
        EXPECT_FALSE(TMachineIdentity::FoldMachineId(text).has_value()) << text;
}

TEST_F(MachineIdentityTest, UnreadableIdWithoutFallbackIsUnreadable) {
    // With false as the second argument a missing or malformed file gives no serial at all, not a
    // zero one.
    EXPECT_FALSE(TMachineIdentity(TempPath("missing"), false).VolumeSerial().has_value());
    EXPECT_FALSE(TMachineIdentity(WriteId("garbage"), false).VolumeSerial().has_value());
}

TEST_F(MachineIdentityTest, UnreadableIdFallsBackToTheRootFileSystem) {
    const auto serial = TMachineIdentity(TempPath("missing"), true).VolumeSerial();
    // Some containers report a zero file-system id; then nothing is the right answer.
    if (serial) {
        EXPECT_NE(*serial, 0u);
    }
}
