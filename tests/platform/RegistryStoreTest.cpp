/*
 * Checks a store of registry-like values kept in an ini file under the data root. Values are found
 * by key path and name without regard to case, and each change is written to the file, which the
 * tests show by reading with a second store object. A file that cannot be read must stop writing
 * and deleting.
 */
#include "common/TempRoot.h"
#include "platform/RegistryStore.h"

#include <QDir>

class RegistryStoreTest : public TTempRootTest {};

static const QString kKey = "HKEY_LOCAL_MACHINE\\Software\\Marlow\\Platewell";

TEST_F(RegistryStoreTest, DefaultFileLiesUnderTheDataRoot) {
    EXPECT_EQ(TRegistryStore().FilePath(), DataRoot() + "/registry.ini");
}

TEST_F(RegistryStoreTest, MissingFileKeyOrValueReadsAsNothing) {
    TRegistryStore store;
    EXPECT_FALSE(store.ValueExists(kKey, "StationType"));
    EXPECT_FALSE(store.ReadString(kKey, "StationType").has_value());
    // Now the file and the key exist, so the next two reads miss only the value and then only the
    // key.
    ASSERT_TRUE(store.WriteString(kKey, "Other", "1"));
    EXPECT_FALSE(store.ReadString(kKey, "StationType").has_value());
    EXPECT_FALSE(store.ReadString("HKEY_LOCAL_MACHINE\\Software\\Else", "Other").has_value());
    EXPECT_FALSE(store.DeleteValue(kKey, "StationType"));
}

TEST_F(RegistryStoreTest, NamesAndKeyPathsMatchWithoutRegardToCase) {
    TRegistryStore store;
    ASSERT_TRUE(store.WriteString(kKey, "StationType", "2"));
    EXPECT_EQ(store.ReadString("hkey_local_machine\\SOFTWARE\\marlow\\platewell\\", "stationtype"), "2");
    // A leading separator and forward slashes lead to the same key, as did the trailing backslash
    // above.
    EXPECT_EQ(store.ReadString("\\HKEY_LOCAL_MACHINE/Software/Marlow/Platewell", "STATIONTYPE"), "2");
}

TEST_F(RegistryStoreTest, DeleteRemovesOnlyThatValueAndPersists) {
    TRegistryStore store;
    ASSERT_TRUE(store.WriteString(kKey, "A", "1"));
    ASSERT_TRUE(store.WriteString(kKey, "B", "two words = x"));
    // The value was written as A, so deleting ignores case as reading does.
    ASSERT_TRUE(store.DeleteValue(kKey, "a"));
    TRegistryStore reread;
    EXPECT_FALSE(reread.ValueExists(kKey, "A"));
    EXPECT_EQ(reread.ReadString(kKey, "B"), "two words = x");
}

TEST_F(RegistryStoreTest, ValuesKeepBackslashesAndLineBreaks) {
    TRegistryStore store;
    // A raw line break would end the entry in an ini file, and a raw backslash could be read as an
    // escape, so both must survive being written and read.
    const QString value = "C:\\Quor\\Data\nsecond line";
    ASSERT_TRUE(store.WriteString(kKey, "Path", value));
    EXPECT_EQ(TRegistryStore().ReadString(kKey, "Path"), value);
}

TEST_F(RegistryStoreTest, UnreadableFileIsNotTreatedAsEmpty) {
    // A folder where the file should be cannot be read, even by root.
    ASSERT_TRUE(QDir().mkpath(DataRoot() + "/registry.ini"));
    TRegistryStore store;
    EXPECT_FALSE(store.ReadString(kKey, "A").has_value());
    // Writing as if the file were empty would replace every value it holds with just this one.
    EXPECT_FALSE(store.WriteString(kKey, "B", "2"));
    EXPECT_FALSE(store.DeleteValue(kKey, "A"));
}
