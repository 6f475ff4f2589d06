// The index's record arrays against std::vector: growing from the heap into pages of their
// own and on, making room ready, appending, cutting, filling up, shrinking and copying keep
// every record.
#include "logdata/record_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kurvilo {
namespace {

struct Record {
    std::uint64_t key = 7;
    double value = 0.5;
    bool operator==(const Record&) const = default;
};

template <typename T>
std::vector<T> items(const RecordArray<T>& array) {
    return std::vector<T>(array.begin(), array.end());
}

TEST(RecordArray, KeepsItsRecordsAsAVectorWouldThroughEveryChangeOfRoom) {
    RecordArray<Record> array;
    std::vector<Record> oracle;
    // From one record through the heap's sizes into pages, remapped as they grow.
    for (std::uint64_t k = 0; k < 300000; ++k) {
        array.push_back({k, k * 0.25});
        oracle.push_back({k, k * 0.25});
    }
    ASSERT_EQ(items(array), oracle);
    // Making the room ready writes only beyond the records, and never past the room.
    const std::size_t room = array.capacity();
    array.ready_room(room + 1000);
    EXPECT_EQ(array.capacity(), room);
    ASSERT_EQ(items(array), oracle);
    array.push_back(array[3]);  // a record of the array itself, while the array may move
    oracle.push_back(oracle[3]);
    array.append(oracle.data(), oracle.data() + 1000);
    oracle.insert(oracle.end(), oracle.begin(), oracle.begin() + 1000);
    EXPECT_EQ(items(array), oracle);

    array.resize(10);
    oracle.resize(10);
    array.shrink_to(12);
    EXPECT_EQ(items(array), oracle);
    EXPECT_GE(array.capacity(), 10u);
    array.resize(20);  // filled up with default records
    oracle.resize(20);
    EXPECT_EQ(items(array), oracle);

    RecordArray<Record> copy = array;
    array.clear();
    EXPECT_TRUE(array.empty());
    EXPECT_EQ(items(copy), oracle);
    const RecordArray<Record> moved = std::move(copy);
    EXPECT_EQ(items(moved), oracle);
}

}  // namespace
}  // namespace kurvilo
