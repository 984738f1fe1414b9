# Shell services: settings, string resources, helpers, logs, error reporting.
platewell_add_library(pw_shell
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/LocaleFormats.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ProfileIniFile.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/MarlowIniFile.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/SettingsFileCheck.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/StringLibrary.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/StringResources.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/CodeTables.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Helpers.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/MessageMask.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Global.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/DocTypeFile.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/LogFile.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/AutoLog.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ExceptionInfo.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ExceptionHandling.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/AppErrorHandler.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/SimpleExceptionLog.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ExceptionReport.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ExceptionDialog.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/LogViewerForm.cpp
  LIBS pw_platform Qt6::Network Qt6::Widgets Qt6::PrintSupport ${CMAKE_DL_LIBS})

# The two string-resource files lie beside the program.
set(_pw_shell_resources MarlowCOMST.res PlatewellSr.res)
set(_pw_shell_outputs)
foreach(_pw_res ${_pw_shell_resources})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/bin/${_pw_res}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bin
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_SOURCE_DIR}/resources/${_pw_res}
            ${CMAKE_BINARY_DIR}/bin/${_pw_res}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/resources/${_pw_res})
  list(APPEND _pw_shell_outputs ${CMAKE_BINARY_DIR}/bin/${_pw_res})
endforeach()
add_custom_target(pw_shell_resources ALL DEPENDS ${_pw_shell_outputs})
add_dependencies(pw_shell pw_shell_resources)
