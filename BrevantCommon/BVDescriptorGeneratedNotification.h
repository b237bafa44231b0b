#pragma once

// Posted by the recording service for every command object a translator
// produces; the connection's state machine observes it.
inline constexpr const char* BVDescriptorGeneratedNotificationName = "BVDescriptorGeneratedNotification";
// userInfo: the command object.
inline constexpr const char* BVDescriptorGeneratedDescriptorKey = "descriptor";
// userInfo: the recorded element, under this name.
inline constexpr const char* BVDescriptorGeneratedElementKey = "event";
