# The layers, one target each, from the bottom up. A layer's headers are reached by path
# from its root ("base/console.h", "lua/luahelpers.h"), and a layer sees only the headers
# of the layers it links: a file that includes a header of a layer above its own does not
# compile. libs/ holds several layers side by side, so each keeps its headers in a folder
# that holds only its root (libs/base/include/base/console.h), and that folder is what the
# compiler is shown, so its messages name the sources' own paths. A layer whose headers lie
# beside its sources instead is shown through a folder of its own under the build tree
# that links to them (build/layers/zelvo_lua/lua -> Zelvo/src/lua).
set(ZELVO_LAYER_DIR ${CMAKE_BINARY_DIR}/layers)
function(zelvo_layer_root target name dir)
  file(MAKE_DIRECTORY ${ZELVO_LAYER_DIR}/${target})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${ZELVO_LAYER_DIR}/${target}/${name} SYMBOLIC)
endfunction()
function(zelvo_layer_sources out)
  set(all)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# What more than one layer takes from outside: OpenGL (with the extension prototypes) and
# the Lua API's headers. The Lua library itself is linked by libzelvo only.
add_library(zelvo_gl INTERFACE)
target_link_libraries(zelvo_gl INTERFACE OpenGL::GL OpenGL::GLU)
target_compile_definitions(zelvo_gl INTERFACE GL_GLEXT_PROTOTYPES)
add_library(zelvo_lua_api INTERFACE)
target_include_directories(zelvo_lua_api INTERFACE ${LUA51_INCLUDE_DIRS})

# math: headers only.
add_library(zelvo_math INTERFACE)
target_include_directories(zelvo_math INTERFACE ${CMAKE_SOURCE_DIR}/libs/math/include)

# system: the platform service interfaces and facades.
zelvo_layer_sources(src libs/system)
add_library(zelvo_system OBJECT ${src})
target_include_directories(zelvo_system PUBLIC ${CMAKE_SOURCE_DIR}/libs/system/include)
target_link_libraries(zelvo_system PUBLIC zelvo_math Threads::Threads)

# the desktop system: the only layer that sees SDL.
zelvo_layer_sources(src systems/osxsystem)
add_library(zelvo_desktop OBJECT ${src})
target_include_directories(zelvo_desktop PUBLIC ${CMAKE_SOURCE_DIR}/systems)
target_link_libraries(zelvo_desktop PUBLIC zelvo_system PRIVATE zelvo_gl SDL2::SDL2 ${CMAKE_DL_LIBS})

# base: the engine (console, variables, images, textures, views, host entry points).
zelvo_layer_sources(src libs/base)
add_library(zelvo_base OBJECT ${src})
target_include_directories(zelvo_base PUBLIC ${CMAKE_SOURCE_DIR}/libs/base/include)
target_link_libraries(zelvo_base PUBLIC zelvo_system zelvo_gl
  PRIVATE JPEG::JPEG PNG::PNG TIFF::TIFF ZLIB::ZLIB ${CMAKE_DL_LIBS})
target_compile_definitions(zelvo_base PRIVATE ZELVO_DATADIR="${ZELVO_DATADIR}"
  ZELVO_DATA_FROM_MODULE="${ZELVO_DATA_FROM_MODULE}" ZELVO_DATA_FROM_LIBRARY="${ZELVO_DATA_FROM_LIBRARY}"
  ZELVO_DATA_FROM_BUILT_MODULE="${ZELVO_DATA_FROM_BUILT_MODULE}"
  ZELVO_DATA_FROM_BUILT_LIBRARY="${ZELVO_DATA_FROM_BUILT_LIBRARY}")

# the model reader (OBJ and MTL).
zelvo_layer_sources(src libs/lib)
add_library(zelvo_objreader OBJECT ${src})
target_include_directories(zelvo_objreader PUBLIC ${CMAKE_SOURCE_DIR}/libs/lib/include)
target_link_libraries(zelvo_objreader PUBLIC zelvo_base)

# gc: the garbage collector.
zelvo_layer_sources(src libs/gc)
add_library(zelvo_gc OBJECT ${src})
target_include_directories(zelvo_gc PUBLIC ${CMAKE_SOURCE_DIR}/libs/gc/include)
target_link_libraries(zelvo_gc PUBLIC zelvo_math)

# menu: the GUI toolkit, no Lua in it.
zelvo_layer_sources(src libs/menu)
add_library(zelvo_menu OBJECT ${src})
target_include_directories(zelvo_menu PUBLIC ${CMAKE_SOURCE_DIR}/libs/menu/include)
target_link_libraries(zelvo_menu PUBLIC zelvo_gc zelvo_base)

# lua: what any C++ code that talks to Lua needs (argument conversion, helpers, protected
# calls, the entry guard, the state holders, the yield test).
zelvo_layer_sources(src libs/lua)
add_library(zelvo_lua OBJECT ${src})
target_include_directories(zelvo_lua PUBLIC ${CMAKE_SOURCE_DIR}/libs/lua/include)
target_link_libraries(zelvo_lua PUBLIC zelvo_lua_api zelvo_math zelvo_base)

# the GUI script module.
zelvo_layer_sources(src libs/menu/luabindings)
add_library(zelvo_menulua OBJECT ${src})
target_include_directories(zelvo_menulua PUBLIC ${CMAKE_SOURCE_DIR}/libs/menu/luabindings/include)
target_link_libraries(zelvo_menulua PUBLIC zelvo_menu zelvo_lua)

# the module: entry, program system, the gl and zelvo tables, the control panel. Its rooms
# are private to it.
zelvo_layer_sources(src Zelvo/src Zelvo/src/gl Zelvo/src/util Zelvo/src/panel)
add_library(zelvo_app OBJECT ${src})
target_include_directories(zelvo_app PRIVATE ${CMAKE_SOURCE_DIR}/Zelvo/src)
target_link_libraries(zelvo_app PUBLIC zelvo_menulua zelvo_objreader)

# Every layer's objects, compiled once, make both deliverables. They are compiled with
# hidden visibility: the deliverables export only what a header marks for export (the
# headers installed for host programs, the Lua entry points and the globals a host may set).
set(ZELVO_OBJECT_LAYERS zelvo_system zelvo_desktop zelvo_base zelvo_objreader zelvo_gc
  zelvo_menu zelvo_lua zelvo_menulua zelvo_app)
set_target_properties(${ZELVO_OBJECT_LAYERS} PROPERTIES C_VISIBILITY_PRESET hidden
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

# The shared library for host programs: links Lua.
add_library(zelvo SHARED)
target_link_libraries(zelvo PRIVATE ${ZELVO_OBJECT_LAYERS} ${LUA51_LIBRARY})
# A host program sees what it needs to start the engine: the host entry points, the
# system facade and the vector types (installed as include/zelvo/{base,system,math}).
target_include_directories(zelvo INTERFACE
  $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/libs/base/include>
  $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/libs/system/include>
  $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/libs/math/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/zelvo>)
set_target_properties(zelvo PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION 1)

# The Lua plug-in: never links Lua, takes the API from the interpreter that loads it. It
# exports the Lua entry points only; the host entry points are the shared library's.
add_library(zelvo_module MODULE)
target_link_libraries(zelvo_module PRIVATE ${ZELVO_OBJECT_LAYERS})
target_link_options(zelvo_module PRIVATE
  -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/zelvo-module.map)
set_property(TARGET zelvo_module APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/zelvo-module.map)
set_target_properties(zelvo_module PROPERTIES OUTPUT_NAME zelvo PREFIX ""
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lua)

# What the tests and benchmarks build against: every layer's headers and the module's own
# (usage requirements only: linked through this target, an object library adds no objects)
# and Lua. A test or benchmark program links the layers' objects themselves
# (ZELVO_OBJECT_LAYERS, see cmake/ZelvoTesting.cmake), not the exported library, so it
# reaches what the library keeps hidden.
add_library(zelvo_internals INTERFACE)
target_include_directories(zelvo_internals INTERFACE ${CMAKE_SOURCE_DIR}/Zelvo/src)
target_link_libraries(zelvo_internals INTERFACE ${ZELVO_OBJECT_LAYERS} ${LUA51_LIBRARY}
  SDL2::SDL2)
