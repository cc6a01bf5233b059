# quippa_add_test(NAME SOURCES ... LIBS ... [QT_CORE | QT_GUI])
# Registers a GoogleTest executable with CTest.
# QT_CORE / QT_GUI link a test main that creates the Qt application object
# inside private XDG folders, so no test touches a real user's settings or
# library. QT_GUI tests run offscreen unless the run provides a display.
function(quippa_add_test name)
  cmake_parse_arguments(ARG "QT_CORE;QT_GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE QUIPPA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  set(labels unit)
  if(ARG_QT_GUI)
    target_link_libraries(${name} PRIVATE quippa_test_main_gui)
    set(labels gui)
  elseif(ARG_QT_CORE)
    target_link_libraries(${name} PRIVATE quippa_test_main_core)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      LABELS "${labels}"
      ENVIRONMENT "QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu")
endfunction()
