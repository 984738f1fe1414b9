# Shell services: settings, string resources, helpers, logs, error reporting.
platewell_add_library(pw_shell
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/LocaleFormats.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ProfileIniFile.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/MarlowIniFile.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/StringLibrary.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/StringResources.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Helpers.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Global.cpp
  LIBS pw_platform Qt6::Network)
