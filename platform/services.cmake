list(APPEND ENGINE_SOURCES
  platform/device.cpp
  platform/http_client.cpp
  platform/log.cpp
  platform/random.cpp
  platform/settings_store.cpp
  platform/sha256.cpp
  platform/unbiased_clock.cpp
)
