// Sharing a picture of the game through the host's share sheet.
#pragma once

class demoClass {
  public:
    // Renders the running scene into "Image_Save.png" in the writable folder (replacing an
    // earlier picture) and asks the host to share it. The host is asked even when the picture
    // could not be made, with the same file name.
    static void ShareScreen();
};
