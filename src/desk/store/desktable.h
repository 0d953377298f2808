#pragma once

#include "desk/store/colourtext.h"
#include "desk/store/deskcolumns.h"
#include "desk/store/storeerror.h"

#include <QObject>
#include <QString>

#include <exception>
#include <memory>

namespace tavrin {

// The desk table `dbdetails` in `<data folder>/dbdetails.db` (SQLite) and its one shared cursor.
//
// Table order is rowid order; a posted new record joins the end. The record under the cursor is
// cached in memory; reads never touch the database. Every post is one transaction with a durable
// commit. Failures throw StoreError, whose text is meant for the user.
//
// Cursor rules:
// - first(), next(), prior(), last(), refresh() and locate() first end a pending edit or insert: the record
// is
//   posted when any field was written since edit()/insert(), otherwise the changes are dropped.
// - next() on the last record sets eof() and leaves the cursor where it is; eof() is also true for
//   an empty table.
// - insert() begins a blank record (all fields empty); edit() on an empty table does the same.
//   edit() while already editing or inserting does nothing.
// - post() stores the record being edited or inserted, cutting texts to their column widths; the
//   cursor stays on the posted record. post() in browse state does nothing.
// - cancel() drops the pending changes (or the blank record); with nothing pending it does nothing.
// - deleteRecord() removes the current record (a pending insert is only cancelled); the cursor
//   moves to the following record, or to the preceding one when the last record was removed.
// - setField() outside edit/insert state throws.
//
// The name shown for the current desk (the `desktop` text of the record under the cursor, including
// a pending edit) is reported by currentDeskNameChanged() whenever it changes, except while
// disableControls() is in force; the last enableControls() reports it if it differs from the name
// reported before.
class DeskTable : public QObject {
    Q_OBJECT
public:
    enum class State
    {
        Browse,
        Edit,
        Insert
    };

    explicit DeskTable(QObject *parent = nullptr);
    ~DeskTable() override;

    // Opens `<dataFolder>/dbdetails.db`. Creates the folder, the file and an empty table when they
    // are missing. A table with other columns, or a file that is not a database, throws StoreError
    // naming the table and what is wrong; nothing is written to it then.
    void open(const QString &dataFolder);
    // Drops a pending edit or insert and closes the database.
    void close();
    bool isOpen() const;
    // How long a store waits for a lock that another connection holds before it fails: 5 s unless
    // set otherwise.
    void setBusyTimeout(int milliseconds);
    QString databasePath() const;

    void first();
    void next();
    void prior();
    void last();
    // Reads the table again (after another program changed it); the cursor stays on its record, or
    // on the nearest one when that record is gone.
    void refresh();
    bool eof() const;
    bool bof() const;
    // Moves to the first record whose `desktop` equals `deskName` without regard to letter case
    // (Unicode case folding, whole value). Returns false, and leaves the cursor, when none does.
    bool locate(const QString &deskName);

    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    State state() const;
    // True when a field was written since the last edit() or insert().
    bool modified() const;

    // Text of a column of the current record (decimal text for positions, empty when never written
    // or when the table is empty). Column names are matched without regard to letter case; an unknown
    // column throws.
    QString field(const QString &column) const;
    // Integer value of a column; throws when the value is empty or not an integer.
    int intField(const QString &column) const;
    // Writes a column of the record being edited or inserted. A position column accepts only integer
    // text (an empty text clears it); anything else throws and leaves the field as it was.
    void setField(const QString &column, const QString &text);
    void setIntField(const QString &column, int value);

    // Slot shortcuts: field(slotColumn(family, slot)) and so on.
    QString slotField(SlotFamily family, int slot) const;
    int slotIntField(SlotFamily family, int slot) const;
    void setSlotField(SlotFamily family, int slot, const QString &text);
    void setSlotIntField(SlotFamily family, int slot, int value);

    int recordCount() const;
    bool isEmpty() const;

    void disableControls();
    void enableControls();
    bool controlsDisabled() const;

    // `desktop` of the record under the cursor (as pending in an edit); empty for an empty table.
    QString currentDeskName() const;

Q_SIGNALS:
    void currentDeskNameChanged(const QString &name);

private:
    void endPending();
    void dropPending();
    int intFieldAt(int index) const;
    void setFieldAt(int index, const QString &text);
    void notifyName();

    struct Impl;
    std::unique_ptr<Impl> d;
};

// Suspends the bound-control updates of a table for the lifetime of the guard, so that the resume
// also happens when an exception ends the work in between.
// The resume reports the shown name, and an error of its receiver reaches the caller, except while
// another error is already on its way out.
class ControlsDisabled {
public:
    explicit ControlsDisabled(DeskTable &table) : m_table(table), m_exceptions(std::uncaught_exceptions())
    {
        m_table.disableControls();
    }
    ~ControlsDisabled() noexcept(false)
    {
        if (std::uncaught_exceptions() > m_exceptions) {
            try {
                m_table.enableControls();
            } catch (...) {
            }
        } else {
            m_table.enableControls();
        }
    }
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    DeskTable &m_table;
    int m_exceptions;
};

} // namespace tavrin
