// Linked after every module's loader (emcc --post-js), in its scope.
//
// startProgram(args) runs main. A program that waits for the console is
// unwound by Asyncify and callMain returns at the first wait; main's own
// return comes later, from a resumed read, and only Asyncify.whenDone sees
// it. So the program is ended here with that value, as exit(main()) would,
// and the host learns every end through Module.onExit(status). An error that
// is no exit (a trap) goes to Module.onProgramError.
Module["startProgram"] = function (args) {
  callMain(args || []);
  if (Asyncify.currData) {
    Asyncify.whenDone().then(
      function (status) {
        try {
          exit(status);
        } catch (e) {
          if (!(e instanceof ExitStatus)) Module["onProgramError"](e);
        }
      },
      function (e) {
        // exit() called by the program itself has already reported.
        if (!(e instanceof ExitStatus)) Module["onProgramError"](e);
      });
  }
};
Module["isExitStatus"] = function (e) {
  return e instanceof ExitStatus;
};

// The in-memory file system grows a file by an eighth once it is past 1 MB,
// copying all of it each time: the 50 MB coded file of a 10 MB text was
// copied some thirty times, which took longer than the coding. Doubling the
// room copies it a handful of times.
MEMFS.expandFileStorage = function (node, newCapacity) {
  var previousCapacity = node.contents ? node.contents.length : 0;
  if (previousCapacity >= newCapacity) return;
  newCapacity = Math.max(newCapacity, previousCapacity * 2, 256);
  var oldContents = node.contents;
  node.contents = new Uint8Array(newCapacity);
  if (node.usedBytes > 0) node.contents.set(oldContents.subarray(0, node.usedBytes), 0);
};

// The bytes of a file of the folder as the in-memory file system holds them,
// without the copy that FS.readFile makes: the host takes the folder over
// once the program has ended and the instance is dropped, so nothing writes
// to them afterwards. (Copying a coded text of 5 MB out took 4 ms.)
Module["fileBytes"] = function (path) {
  return MEMFS.getFileDataAsTypedArray(FS.lookupPath(path).node);
};
