# Library files compiled on their own when libraries are batched (CLASSROOM_UNITY_LIBRARIES):
# each defines a file-local name (a log module tag, a drawing constant, a helper) that a
# neighbour in its library defines too. Listed as <target> <file relative to the source root>.
set(classroom_unity_skips
  LibAnswerSheetDataStruct Library/LibAnswerSheetDataStruct/AtomicFileWriter.cpp
  LibAnswerSheetDataStruct Library/LibAnswerSheetDataStruct/HelpFunction.cpp
  LibAnswerSheetDataStruct Library/LibAnswerSheetDataStruct/ModelAssert.cpp
  LibBaseTrans Library/LibBaseTrans/BlockSender.cpp
  LibCloud Library/LibCloud/AccountStore.cpp
  LibCloud Library/LibCloud/CommonUtilsNet.cpp
  LibCloud Library/LibCloud/CommonUtilsText.cpp
  LibCloud Library/LibCloud/QZHttpRequest.cpp
  LibDeskMonitor Library/LibDeskMonitor/MonitorControl.cpp
  LibDeskMonitor Library/LibDeskMonitor/ScreenReceiverTCP.cpp
  LibFileCollect Library/LibFileCollect/FileSender.cpp
  LibFileCollect Library/LibFileCollect/FileSenderEngine.cpp
  LibNET Library/LibNET/RmSender.cpp
  LibOcCustom Library/LibOcCustom/CustomPopViewController.cpp
  LibOcCustom Library/LibOcCustom/MessageCell.cpp
  LibOcCustom Library/LibOcCustom/UtilitiesImage.cpp
  LibOcUtils Library/LibOcUtils/QZKeyChainManager.cpp
  LibOcUtils Library/LibOcUtils/QZPListManager.cpp
  LibOcUtils Library/LibOcUtils/Utilities.cpp
  LibScreenVideo Library/LibScreenVideo/H264HardwareEncoder.cpp
  LibScreenVideo Library/LibScreenVideo/Mp4Recorder.cpp
  LibScreenVideo Library/LibScreenVideo/OpenALPlayer.cpp
  LibScreenVideo Library/LibScreenVideo/PCMDataPlayer.cpp
  LibShGraphics Library/LibShGraphics/GraphManagerDraw.cpp
  LibShGraphics Library/LibShGraphics/ShLine.cpp
  LibShGraphics Library/LibShGraphics/ShPenGraph.cpp
  LibShGraphics Library/LibShGraphics/ShPolygon.cpp
  LibShGraphics Library/LibShGraphics/ShRectangle.cpp
  LibShGraphics Library/LibShGraphics/ShSignGraph.cpp
  LibShGraphics Library/LibShGraphics/ShSprayGun.cpp
  LibShGraphics Library/LibShGraphics/ShText.cpp
  LibSmb Library/LibSmb/QZSMBManager.cpp
  LibSmb Library/LibSmb/QZSMBUploader.cpp
  LibTeacherFrame Library/LibTeacherFrame/LoginAccount.cpp
  LibWhiteboard Library/LibWhiteboard/ListFinishPackets.cpp
  LibWhiteboard Library/LibWhiteboard/TeacherGraphIds.cpp
  LibWhiteboard Library/LibWhiteboard/WBServerClassModes.cpp
  LibWhiteboard Library/LibWhiteboard/WBServerMainWork.cpp
  LibWhiteboard Library/LibWhiteboard/WhiteboardSendQueue.cpp
  TransactionFormat Library/LibBaseTrans/MemberNamesPackets.cpp
  TransactionFormat Library/LibBaseTrans/TeacherFinderPackets.cpp
  TransactionFormat Library/LibBaseTrans/ThumbnailPackets.cpp
  TransactionFormat Library/LibBaseTrans/WhiteboardAnnouncePackets.cpp
  ViewBroadcast View/Broadcast/BroadcastViewControl.cpp
  ViewBroadcast View/Broadcast/MonitorUIImageView.cpp
  ViewFileCollect View/FileCollect/FileCollectRequestView.cpp
  ViewFileCollect View/FileCollect/FileCollectThumbView.cpp
  ViewFileCollect View/FileCollect/FileCollectView.cpp
  ViewFileCollect View/FileCollect/RequestListCell.cpp
  ViewFileSend View/FileSend/FileSendView.cpp
  ViewFileSend View/FileSend/FileSendViewCell.cpp
  ViewFileSend View/FileSend/FileSendViewEntries.cpp
  ViewLoginView View/LoginView/LoginViewControllerNew.cpp
  ViewMainView View/MainView/MainMenuView.cpp
  ViewMainView View/MainView/MainViewController.cpp
  ViewMainView View/MainView/MainViewFunctions.cpp
  ViewMainView View/MainView/MainViewHeaderActions.cpp
  ViewMainView View/MainView/WaitingConnectionView.cpp
  ViewMessage View/Message/MessageView.cpp
  ViewMessage View/Message/MessageViewCannedMessages.cpp
  ViewOptions View/Options/OptionScreenbroadcastPageViewController.cpp
  ViewOptions View/Options/OptionsMasterViewController.cpp
  ViewOptions View/Options/SetBetteryThresholdViewController.cpp
  ViewOptions View/Options/SetUserDefinedMessageViewController.cpp
  ViewOptions View/Options/SingleChoiceViewController.cpp
  ViewThumb View/Thumb/PolicyView/PolicyManageView.cpp
  ViewThumb View/Thumb/PolicyView/PolicyRunningAppsView.cpp
  ViewWhiteboard View/Whiteboard/WBTeacherFrameEvents.cpp
  ViewWhiteboard View/Whiteboard/WbDrawToolBar.cpp
  platform_graphics Platform/Graphics/src/ImageIO.cpp
  platform_uikit Platform/UIKit/Controllers/PopoverOverlay.cpp
  platform_uikit Platform/UIKit/Controllers/UIPopoverPresentationController.cpp
  platform_uikit Platform/UIKit/Layout/UIViewLayout.cpp
  platform_uikit Platform/UIKit/Text/UITextView.cpp
  student_sim tools/student-sim/ScreenShareModule.cpp
  student_sim tools/student-sim/WhiteboardClient.cpp
)

list(LENGTH classroom_unity_skips count)
if(CLASSROOM_UNITY_LIBRARIES GREATER 0 AND count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(index RANGE 0 ${last} 2)
    math(EXPR file_index "${index} + 1")
    list(GET classroom_unity_skips ${index} target)
    list(GET classroom_unity_skips ${file_index} file)
    if(TARGET ${target})
      set_source_files_properties(${CLASSROOM_ROOT}/${file} TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endif()
