/*
 * Checks when a station may be saved, edited or deleted, and which controls a locked options page
 * leaves enabled. The database tests share a company with three stations and compare the returned
 * flag, the recorded messages and the rows loaded again. Answers are queued before the call that
 * asks for them. The lock test works on plain values through a static function.
 */
#include "OptionsFixture.h"

#include "app/options/StationRules.h"
#include "database/engine/Database.h"

namespace {
class StationRulesTest : public TOptionsTest {
protected:
    void SetUp() override {
        TOptionsTest::SetUp();
        // The order fixes the ids: station 1 is there already, so FRONT becomes 2 and BACK 3, the
        // numbers used by the tests.
        AddStation("FRONT", "S2", "T2");
        AddStation("BACK", "S3", "T3");
    }
    // Loads afresh, so a test sees what was stored; an unknown id gives a default row.
    TStationRow Row(qint64 id) {
        for (const TStationRow& row : TStationRules(*Company).Load())
            if (row.Id == id)
                return row;
        return {};
    }
};

TEST_F(StationRulesTest, SaveRules) {
    struct TCase {
        const char* Behaviour;
        TStationRow Row;
        bool Saved;
        QString Message;
        QString NameAfter;
        QString TerminalAfter;
    };
    // Id 0 marks a new station. The cases share their data, so the one that really adds SIDE comes
    // last; earlier, its name would be taken when terminal T2 is tried.
    const TCase cases[] = {
        {"StationOneRenamedGetsItsNameBack", {1, "MY DESK", "SEC1", "T1"}, true,
         "This station name must be THIS STATION and cannot be edited.", "THIS STATION", "T1"},
        {"EmptyNameRefused", {0, "", "S9", "T9"}, false, "A station name is required, use Delete to delete a station.",
         "", "T9"},
        {"EmptyTerminalTakesTheSecurityCodeAndFails", {0, "NEW", "S9", ""}, false,
         "A terminal ID is required for the purchase order system.", "NEW", "S9"},
        {"DuplicateName", {0, "FRONT", "S9", "T9"}, false, "A station with this name already exists.", "FRONT", "T9"},
        {"DuplicateTerminal", {0, "SIDE", "S9", "T2"}, false, "A station with this terminal ID already exists.", "SIDE",
         "T2"},
        {"OwnNameIsNoDuplicate", {2, "FRONT", "S2", "T2"}, true, "", "FRONT", "T2"},
        {"NewStationSaved", {0, "SIDE", "S9", "T9"}, true, "", "SIDE", "T9"},
    };
    for (const auto& c : cases) {
        Messages.Clear();
        // Save changes the row it is given: the name of station 1, an empty terminal (filled with
        // S9) and the id of a new station, which the lookup below needs.
        TStationRow row = c.Row;
        QString error;
        const bool saved = TStationRules(*Company).Save(row, true, &error);
        EXPECT_EQ(saved, c.Saved) << c.Behaviour;
        EXPECT_EQ(Messages.Texts().value(0), c.Message) << c.Behaviour;
        EXPECT_EQ(row.Name, c.NameAfter) << c.Behaviour;
        EXPECT_EQ(row.TerminalId, c.TerminalAfter) << c.Behaviour;
        if (saved)
            EXPECT_EQ(Row(row.Id).Name, c.NameAfter) << c.Behaviour;
    }
    EXPECT_EQ(Row(1).Name, "THIS STATION");
    EXPECT_EQ(TStationRules(*Company).Load().size(), 4);
}

TEST_F(StationRulesTest, TwoEmptyTerminalsFailOnTheEmptyTerminalFirst) {
    // The security code is empty too, so it cannot fill in the terminal.
    TStationRow row{2, "FRONT", "", ""};
    QString error;
    EXPECT_FALSE(TStationRules(*Company).Save(row, true, &error));
    EXPECT_EQ(error, "A terminal ID is required for the purchase order system.");
}

TEST_F(StationRulesTest, DeleteRules) {
    AddInventoryItem(2);
    TStationRules rules(*Company);
    EXPECT_FALSE(rules.Delete(Row(1)));
    EXPECT_FALSE(rules.Delete(Row(2)));
    // Only station 3 gets as far as the question; Cancel keeps its row, so it can be tried again.
    Messages.QueueAnswer(mrCancel);
    EXPECT_FALSE(rules.Delete(Row(3)));
    Messages.QueueAnswer(mrOk);
    EXPECT_TRUE(rules.Delete(Row(3)));
    EXPECT_EQ(Messages.Texts(),
              QStringList({"The title clerk station cannot be deleted.",
                           "This record cannot be deleted.  There are inventory records which reference this station.",
                           "Delete Record?", "Delete Record?"}));
    EXPECT_EQ(rules.Load().size(), 2);
}

TEST_F(StationRulesTest, EditRules) {
    AddInventoryItem(2);
    TStationRules rules(*Company);
    EXPECT_FALSE(rules.CanEdit(Row(1)));
    Messages.QueueAnswer(mrNo);
    EXPECT_FALSE(rules.CanEdit(Row(2)));
    Messages.QueueAnswer(mrYes);
    EXPECT_TRUE(rules.CanEdit(Row(2)));
    // Station 3 has no inventory item, so it asks nothing; a question here would raise the
    // unanswered count to 2.
    EXPECT_TRUE(rules.CanEdit(Row(3)));
    EXPECT_EQ(Messages.Unanswered(), 1) << "only the warning of station 1 goes unanswered";
}

TEST(StationLockTest, LockedUntilTheDailyPassword) {
    struct TCase {
        const char* Behaviour;
        bool Unlocked;
        int Type;
        bool Group, Stations, AddDelete, Remote;
    };
    // In these cases the remote page depends on type 3 alone, while adding and deleting needs both
    // the unlocked state and type 2.
    const TCase cases[] = {
        {"LockedCentral", false, 2, false, false, false, false},
        {"LockedRemoteShowsItsPage", false, 3, false, false, false, true},
        {"UnlockedCentralAddsStations", true, 2, true, true, true, false},
        {"UnlockedSingle", true, 0, true, true, false, false},
        {"UnlockedRemote", true, 3, true, true, false, true},
    };
    for (const auto& c : cases) {
        const auto lock = TStationRules::Enabling(c.Unlocked, c.Type);
        EXPECT_EQ(lock.TypeGroup, c.Group) << c.Behaviour;
        EXPECT_EQ(lock.Stations, c.Stations) << c.Behaviour;
        EXPECT_EQ(lock.AddDelete, c.AddDelete) << c.Behaviour;
        EXPECT_EQ(lock.RemotePage, c.Remote) << c.Behaviour;
    }
}
} // namespace
