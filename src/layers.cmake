# The layers of the core, one folder of src/ each, by level: a file may include
# its own folder and the folders of lower levels, never one of its own level or
# above. Read by src/CMakeLists.txt (the libraries and their include roots) and
# by tests/layers.cmake (the include check).
set(QUILLET_LAYERS text platform masters view receipt check analysis prescription external app)
set(level_text 0)
set(level_platform 1)
set(level_masters 2)
set(level_view 3)
set(level_receipt 3)
set(level_check 4)
set(level_analysis 4)
set(level_prescription 4)
set(level_external 4)
set(level_app 5)
