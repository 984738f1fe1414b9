# Web services: credential cache, the web-service library loader, the parameter records and
# their calls (pw_webservices), and the online deal service sign-on dialog (pw_webservicesforms).
platewell_add_library(pw_webservices
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/CacheValues.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/GatewireLibrary.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/WebServiceParams.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/AuthenticatedParams.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/NMVTISParams.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/VinParams.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/JEXParams.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/OrvinParams.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/DOCIMAGINGParams.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/OstrelParams.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/OstrelSignOn.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/OstrelMenuCommand.cpp
  LIBS pw_hublinkclient pw_shell pw_platform Qt6::Gui ${CMAKE_DL_LIBS})

platewell_add_library(pw_webservicesforms
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/frmOstrelCustReg.cpp
  LIBS pw_webservices pw_shellforms Qt6::Widgets)
