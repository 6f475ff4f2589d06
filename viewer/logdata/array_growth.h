// How the arrays of the row index and its summaries make room: a thirty-second more than they
// hold, so that a log growing by little at a time does not move them each time, and an eighth
// more than they had when they must move after all.
#pragma once

#include <algorithm>
#include <cstddef>

namespace kurvilo {

// The items to make room for when count are to be held.
inline std::size_t with_room(std::size_t count) { return count + count / 32; }

// Room for count items (and the room above), unless there is room for them already.
template <typename Array>
void reserve_room_for(Array& items, std::size_t count) {
    if (count <= items.capacity()) return;
    items.reserve(std::max(with_room(count), items.capacity() + items.capacity() / 8));
}

// Room for count items as above, its memory made ready for writing now.
template <typename Array>
void ready_room_for(Array& items, std::size_t count) {
    reserve_room_for(items, count);
    items.ready_room(count);
}

}  // namespace kurvilo
