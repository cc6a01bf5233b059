# quippa_add_test(NAME SOURCES ... LIBS ... [QT_CORE | QT_GUI] [NEEDS_DISPLAY])
# Registers a GoogleTest executable with CTest.
# QT_CORE / QT_GUI link a test main that creates the Qt application object
# inside private XDG folders, so no test touches a real user's settings or
# library. QT_GUI tests run offscreen unless the run provides a display.
# QT_GUI and NEEDS_DISPLAY tests carry the label "gui": `make test` runs them
# inside an X server; NEEDS_DISPLAY ones drive real windows and run one at a time.
function(quippa_add_test name)
  cmake_parse_arguments(ARG "QT_CORE;QT_GUI;NEEDS_DISPLAY" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE QUIPPA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  set(labels unit)
  set(serial FALSE)
  if(ARG_NEEDS_DISPLAY)
    set(labels gui)
    set(serial TRUE)
  endif()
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
      RUN_SERIAL "${serial}"
      ENVIRONMENT "QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu")
endfunction()
