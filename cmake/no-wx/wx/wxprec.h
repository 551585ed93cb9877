// Seen only by the plain libraries, which must build without wx.
#error "a plain library includes a wx header"
