# CMake generated Testfile for 
# Source directory: /work/wt/backend/tests
# Build directory: /work/wt/backend/build-rel/tests
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("support")
subdirs("records")
subdirs("state")
subdirs("backend")
subdirs("app")
subdirs("platform")
subdirs("sandbox")
