namespace platform {
// No message queue natively: the hooks in pump.cpp are all there is.
void DispatchQueuedMessages(bool) {}
}  // namespace platform
