// FileIsamApi: the ISAM statements. An ISAM file holds fixed-layout record
// images with several indexes (the engine and its description grammar:
// morka/Isam.h). The typed statements map their operands onto the record's
// parts in order: each scalar, each array element and each public member of
// a record takes the next part. Indexes are numbered from 1 here, the same
// in IsamIndexUse and IsamIndexDel (the engine counts from 0). Channels are
// opened with the ISAM organisation (0x400); every statement runs in the
// statement frame (an error goes to the error handler with the channel; a
// true answer runs the statement again) unless its contract says otherwise.
// Errors (BASIC numbers in brackets): a value that does not fit its part
// 1062 (45); more values than parts, or a raw image longer than the record,
// 1028 (47); a record held past the OPTION LOCK limit 1024 (48) (reads,
// finds and writes all wait for a held record); the engine's numbers (1025
// no match, 1057 duplicate key, 1058 bad description, 1059 no such index,
// 1060 bad key part or more find values than key parts, 1061 no current
// record, 1063 end of the index) pass through unchanged.
#pragma once

#include <morka/CBString.h>

namespace morka {

// Creates the file (descriptions: morka/Isam.h). A failure goes to the
// error handler for channel 0 once (no retry).
void IsamCreate(char const* name, char const* recordDescription, char const* indexDescription);
// Adds an index, built from the records in one transaction (output access).
void IsamIndexAdd(int channel, char const* indexDescription);
// Deletes index number `index` (from 1); later indexes move down by one.
void IsamIndexDel(int channel, int index);
// Makes index number `index` (from 1) current. Errors go to the handler once.
void IsamIndexUse(int channel, int index);
// Finds the first record of the current index whose key parts match the
// values (d i l s z, a record c/t, an io list r): value k fills key part k
// (counted over all values, record members and io list entries included).
// A string searches a text part by its beginning; other values match whole.
// Arrays are ignored. The record found is left in the channel.
void IsamFind(int channel, char const* types, ...);
// Converts the channel's current image into the variables (addresses of d
// i l s, c/t records, r io lists, C D I L S T arrays with rows and cols).
// When the parts run out, top-level variables keep their values and record
// members and array elements still to fill get 0 or "".
void IsamRead(int channel, char const* types, ...);
// First / previous / next / last record of the current index, then as
// IsamRead.
void IsamReadTop(int channel, char const* types, ...);
void IsamReadPrev(int channel, char const* types, ...);
void IsamReadNext(int channel, char const* types, ...);
void IsamReadEnd(int channel, char const* types, ...);
// Builds the image from the values (d i l s z c t r, arrays C D I L S T with
// rows and cols; the image is cleared first) and inserts it as a new record
// / replaces the current record with it.
void IsamInsert(int channel, char const* types, ...);
void IsamUpdate(int channel, char const* types, ...);
// Deletes the current record.
void IsamDelete(int channel);
// The raw forms: the image is the string's bytes, zero bytes after them.
void IsamRawInsert(int channel, CBString const& record);
void IsamRawInsert(int channel, char const* record);
void IsamRawUpdate(int channel, CBString const& record);
void IsamRawUpdate(int channel, char const* record);
// The current image, exactly record-size bytes.
void IsamRawRead(int channel, CBString& record);
void IsamRawReadTop(int channel, CBString& record);
void IsamRawReadPrev(int channel, CBString& record);
void IsamRawReadNext(int channel, CBString& record);
void IsamRawReadEnd(int channel, CBString& record);

}  // namespace morka
