#pragma once

class TDatabase;
class TConnection;

// A write transaction on the calling thread's connection to a database: begun at construction
// (BEGIN IMMEDIATE, so a busy database is waited for here, not half-way), rolled back at
// destruction unless Commit() ran — an exception leaves nothing half-written. A transaction
// begun while another is open on the same connection is a savepoint inside it. Datasets of the
// same database and thread write inside it. Not copyable, not movable.
// Raises EDatabaseError when the database stays busy or the commit fails.
class TTransaction {
public:
    explicit TTransaction(TDatabase& db);
    ~TTransaction();
    TTransaction(const TTransaction&) = delete;
    TTransaction& operator=(const TTransaction&) = delete;

    void Commit();
    void Rollback();
    bool Active() const { return Open; }

private:
    TConnection* Conn;
    int Depth;
    bool Open = true;
};
