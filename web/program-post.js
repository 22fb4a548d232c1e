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
