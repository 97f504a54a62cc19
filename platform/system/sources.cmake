list(APPEND ENGINE_SOURCES
  platform/system/detail/sha256.cpp
  platform/system/analytics_platform.cpp
  platform/system/attribution_service.cpp
  platform/system/connectivity_probe.cpp
  platform/system/device.cpp
  platform/system/event_outbox.cpp
  platform/system/haptics.cpp
  platform/system/http_client.cpp
  platform/system/outbox_sender.cpp
  platform/system/service_client.cpp
  platform/system/settings_store.cpp
  platform/system/unbiased_clock.cpp
  platform/system/url_recorder.cpp
)
